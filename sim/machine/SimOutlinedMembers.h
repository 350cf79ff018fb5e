#pragma once
// The simulator's description structs (scenario, controller, firmware, drive
// and their big members) are copied by many test units. Declaring their
// special members here and defining them once in SimOutlinedMembers.cpp keeps the
// copy, move and destruction code of their members and containers in the
// simulator library instead of generating it again in every unit that copies
// a scenario. Default member initialisers still apply: the out-of-line
// default constructor uses them.

// Inside the struct: declares default, copy and move construction and
// assignment and the destructor.
#define SIM_OUTLINED_MEMBERS(T) \
  T();                          \
  T(const T&);                  \
  T(T&&);                       \
  T& operator=(const T&);       \
  T& operator=(T&&);            \
  ~T()

// In SimOutlinedMembers.cpp: defines them as the compiler would.
#define SIM_DEFINE_OUTLINED_MEMBERS(T)   \
  T::T() = default;                      \
  T::T(const T&) = default;              \
  T::T(T&&) = default;                   \
  T& T::operator=(const T&) = default;   \
  T& T::operator=(T&&) = default;        \
  T::~T() = default
