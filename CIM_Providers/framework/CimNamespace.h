#pragma once
// The framework is compiled once per provider, each build in its own
// namespace (CIM_NS, for example qel::cim), so that two providers loaded into
// one object manager never share a class.

#if !defined(CIM_NS)
#error "Define CIM_NS to the provider's namespace (for example qel::cim)"
#endif

#define CIM_NAMESPACE_BEGIN namespace CIM_NS {
#define CIM_NAMESPACE_END }
#define CIM_FWF_NAMESPACE_BEGIN namespace CIM_NS::fwf {
#define CIM_FWF_NAMESPACE_END }

#if !defined(CIM_MODULE_LOG_NAME)
#define CIM_MODULE_LOG_NAME "SMIS"
#endif

CIM_FWF_NAMESPACE_BEGIN
// The module log name under which this provider opens its log.
constexpr const char* kModuleLogName = CIM_MODULE_LOG_NAME;
CIM_FWF_NAMESPACE_END
