#pragma once
// The object an association request (AssociatorNames, Associators,
// ReferenceNames, References) starts from, as the entry layer decides it for
// every association class before the class is asked: a source path of a
// class the provider serves must name exactly one of its instances, every
// key compared as for a method's path; the classes then read the instance's
// own path. A source that names nothing is answered with nothing, alike in
// the four operations and for every association class, never with a
// failure: an object manager that asks every provider for a request without
// an association class fails the whole answer on one failure. So is a source
// in a namespace where the provider does not serve its class: it names no
// instance of the provider's, and far ends made in that namespace would name
// classes the object manager lacks there.
#include <optional>

#include "CIM_Providers/adapter/AdapterNamespace.h"
#include "CIM_Providers/framework/FrameworkFacade.h"

CIM_ADAPTER_NAMESPACE_BEGIN

class AssociationSource {
 public:
  // `source` is the request's path; it must outlive this object.
  AssociationSource(fwf::FrameworkFacade& facade, fwf::CIMObjectPath& source) : facade_(facade), source_(source) {}

  // Whether the association classes may be asked from the source. The first
  // call looks the source up, when the first class is to be asked (a request
  // that concerns no class reads nothing), and puts the own path of the
  // instance it names (with the request's host and namespace) in its place;
  // a source of a class the provider does not serve (held by the object
  // manager or another provider) is kept as it came. Later calls answer the
  // same without looking again.
  bool namesAnInstance();

 private:
  fwf::FrameworkFacade& facade_;
  fwf::CIMObjectPath& source_;
  std::optional<bool> named_;
};

CIM_ADAPTER_NAMESPACE_END
