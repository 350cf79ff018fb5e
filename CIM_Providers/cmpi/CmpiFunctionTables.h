/*
 * Lays out the call interface between the object manager and a provider as plain C structs of
 * function pointers. Control passes both ways: the manager finds a factory by name, gets back an
 * MI object and calls the provider through its table, while the provider calls back through the
 * broker and through the tables of the objects it is handed. Every function takes the object it
 * belongs to as its first argument, since C has no implicit one. Callers reach a function by its
 * offset alone, so inserting, removing or reordering a member redirects every later call in that
 * table.
 */
#pragma once
// The CMPI 2.0 function tables: every encapsulated type is a handle followed
// by its function table, whose members keep the standard's order after the
// leading version fields. The object manager fills the broker's tables; a
// provider fills the four MI tables.
#include "CIM_Providers/cmpi/CmpiTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

// These names are declared ahead of their bodies because the broker struct points to the tables
// while the functions in the tables take a broker, so neither side could be written first.
typedef struct _CMPIBrokerFT CMPIBrokerFT;
typedef struct _CMPIBrokerEncFT CMPIBrokerEncFT;
// This type and the one after it get no body here, so code can hold and pass the two pointers but
// cannot dereference them.
typedef struct _CMPIBrokerExtFT CMPIBrokerExtFT;  // not used by providers here
typedef struct _CMPIBrokerMemFT CMPIBrokerMemFT;  // not used by providers here

// The provider receives this from its factory call and needs it for each later call to the
// manager. On x86-64 the handle is at 0 and the tables follow at 8, 16, 24 and 32, so xft and mft
// must stay even though they are not used; they complete the struct that the manager fills.
struct _CMPIBroker {
  void* hdl;
  const CMPIBrokerFT* bft;
  const CMPIBrokerEncFT* eft;
  const CMPIBrokerExtFT* xft;
  const CMPIBrokerMemFT* mft;
};

// Calls from the provider up into the manager. Two four-byte integers and the name pointer fill
// the first 16 bytes, so function number n, counted from zero, sits at 16 + 8n. For example
// deliverIndication is number 3 and lands at 40, and getProperty is number 17 and lands at 152.
struct _CMPIBrokerFT {
  unsigned int brokerCapabilities;
  unsigned int brokerVersion;
  const char* brokerName;
  // A thread the provider starts itself needs a context before it may call the manager. By the
  // CMPI standard the existing thread calls this first and hands the result to the new thread,
  // which passes it to attachThread before any other broker call and to detachThread before it
  // ends.
  CMPIContext* (*prepareAttachThread)(const CMPIBroker* mb, const CMPIContext* ctx);
  CMPIStatus (*attachThread)(const CMPIBroker* mb, const CMPIContext* ctx);
  CMPIStatus (*detachThread)(const CMPIBroker* mb, const CMPIContext* ctx);
  // There is no rc parameter here, unlike in the calls that return an object: the status is the
  // return value itself, and the caller has to look at it to learn whether the indication was
  // accepted.
  CMPIStatus (*deliverIndication)(const CMPIBroker* mb, const CMPIContext* ctx, const char* ns,
                                  const CMPIInstance* ind);
  CMPIEnumeration* (*enumerateInstanceNames)(const CMPIBroker* mb, const CMPIContext* ctx,
                                             const CMPIObjectPath* op, CMPIStatus* rc);
  // The properties argument carries no length. It is an array of names closed by a NULL pointer,
  // so a list built by a provider must include that terminator.
  CMPIInstance* (*getInstance)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                               const char** properties, CMPIStatus* rc);
  CMPIObjectPath* (*createInstance)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                    const CMPIInstance* inst, CMPIStatus* rc);
  CMPIStatus (*modifyInstance)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                               const CMPIInstance* inst, const char** properties);
  CMPIStatus (*deleteInstance)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op);
  // The order here differs from the provider's instance table: execQuery comes before
  // enumerateInstances in this table, but is the last entry of CMPIInstanceMIFT. Neither table can
  // be used as a pattern for the other.
  CMPIEnumeration* (*execQuery)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                const char* query, const char* lang, CMPIStatus* rc);
  CMPIEnumeration* (*enumerateInstances)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                         const char** properties, CMPIStatus* rc);
  CMPIEnumeration* (*associators)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                  const char* assocClass, const char* resultClass, const char* role,
                                  const char* resultRole, const char** properties, CMPIStatus* rc);
  CMPIEnumeration* (*associatorNames)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                      const char* assocClass, const char* resultClass, const char* role,
                                      const char* resultRole, CMPIStatus* rc);
  // An association class is itself the result of this call, so it is filtered by resultClass and
  // there is no assocClass as in associators.
  CMPIEnumeration* (*references)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                 const char* resultClass, const char* role, const char** properties,
                                 CMPIStatus* rc);
  CMPIEnumeration* (*referenceNames)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                                     const char* resultClass, const char* role, CMPIStatus* rc);
  // Two results come back separately: the returned datum is the method's own return value, while
  // rc says whether the call took place. A method can therefore answer with a failure number
  // although rc is CMPI_RC_OK.
  CMPIData (*invokeMethod)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                           const char* method, const CMPIArgs* in, CMPIArgs* out, CMPIStatus* rc);
  // The value union has no tag, so type must name the member that the caller filled in. A mismatch
  // compiles without complaint and makes the receiver read the wrong bytes.
  CMPIStatus (*setProperty)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                            const char* name, const CMPIValue* value, CMPIType type);
  CMPIData (*getProperty)(const CMPIBroker* mb, const CMPIContext* ctx, const CMPIObjectPath* op,
                          const char* name, CMPIStatus* rc);
};

// Makes new encapsulated objects and offers helpers for them. A single four-byte version plus four
// bytes of padding precede the pointers, so function n sits at 8 + 8n, not at 16 + 8n as in
// CMPIBrokerFT: newCMPIError is number 16 and lands at 136. By the CMPI standard the manager frees
// objects made here when the provider's call returns, so an object needed for longer has to be
// cloned.
struct _CMPIBrokerEncFT {
  int ftVersion;
  // The class and namespace of the new instance come from op, so the path has to be made first
  // with newObjectPath.
  CMPIInstance* (*newInstance)(const CMPIBroker* mb, const CMPIObjectPath* op, CMPIStatus* rc);
  CMPIObjectPath* (*newObjectPath)(const CMPIBroker* mb, const char* ns, const char* cn, CMPIStatus* rc);
  CMPIArgs* (*newArgs)(const CMPIBroker* mb, CMPIStatus* rc);
  CMPIString* (*newString)(const CMPIBroker* mb, const char* data, CMPIStatus* rc);
  // The size is given once, at creation, and the table of CMPIArray has no function to enlarge it.
  // Count the elements before making the array.
  CMPIArray* (*newArray)(const CMPIBroker* mb, CMPICount max, CMPIType type, CMPIStatus* rc);
  CMPIDateTime* (*newDateTime)(const CMPIBroker* mb, CMPIStatus* rc);
  // By the standard binTime counts microseconds, and interval decides what they mean. With binTime
  // 60000000, a true interval is a duration of one minute, and a false one is the moment one
  // minute after the start of 1970 UTC.
  CMPIDateTime* (*newDateTimeFromBinary)(const CMPIBroker* mb, CMPIUint64 binTime, CMPIBoolean interval,
                                         CMPIStatus* rc);
  CMPIDateTime* (*newDateTimeFromChars)(const CMPIBroker* mb, const char* utcTime, CMPIStatus* rc);
  // Two results leave through pointers here: projection receives an array object, and st plays the
  // part that rc has in the neighbouring functions.
  CMPISelectExp* (*newSelectExp)(const CMPIBroker* mb, const char* query, const char* lang, CMPIArray** projection,
                                 CMPIStatus* st);
  CMPIBoolean (*classPathIsA)(const CMPIBroker* mb, const CMPIObjectPath* op, const char* type, CMPIStatus* rc);
  // The object is passed as void*, so the compiler accepts any pointer. Only an encapsulated
  // object, with its handle and table in front, is a valid argument; a CMPIValue or a C string is
  // not.
  CMPIString* (*toString)(const CMPIBroker* mb, const void* object, CMPIStatus* rc);
  CMPIBoolean (*isOfType)(const CMPIBroker* mb, const void* object, const char* type, CMPIStatus* rc);
  CMPIString* (*getType)(const CMPIBroker* mb, const void* object, CMPIStatus* rc);
  // Arguments after count are not checked by the compiler, so count has to agree with what is
  // really passed. Too high a count makes the callee read arguments that do not exist.
  CMPIString* (*getMessage)(const CMPIBroker* mb, const char* msgId, const char* defMsg, CMPIStatus* rc,
                            CMPICount count, ...);
  CMPIStatus (*logMessage)(const CMPIBroker* mb, int severity, const char* id, const char* text,
                           const CMPIString* string);
  CMPIStatus (*trace)(const CMPIBroker* mb, int level, const char* component, const char* text,
                      const CMPIString* string);
  // The entry has to stay even though no error object is made, because it holds the place of the
  // three functions behind it. Without it openMessageFile would move from 144 to 136, and calls to
  // it would reach this constructor.
  CMPIError* (*newCMPIError)(const CMPIBroker* mb, const char* owner, const char* msgID, const char* msg,
                             const CMPIErrorSeverity sev, const CMPIErrorProbableCause pc, const CMPIrc cimStatusCode,
                             CMPIStatus* rc);
  // The handle is written through the last argument. It is then passed by value to getMessage2 and
  // finally to closeMessageFile, after which it must not be used again.
  CMPIStatus (*openMessageFile)(const CMPIBroker* mb, const char* msgFile, CMPIMsgFileHandle* msgFileHandle);
  CMPIStatus (*closeMessageFile)(const CMPIBroker* mb, const CMPIMsgFileHandle msgFileHandle);
  // Not a drop-in for getMessage: the file handle comes third and pushes defMsg to fourth place,
  // with rc and count following it.
  CMPIString* (*getMessage2)(const CMPIBroker* mb, const char* msgId, const CMPIMsgFileHandle msgFileHandle,
                             const char* defMsg, CMPIStatus* rc, CMPICount count, ...);
};

// Named entries that accompany a call, such as the invocation flags. This table shows the prefix
// shared by the encapsulated types below: a version, then release, then clone, with the type's own
// functions starting at offset 24.
typedef struct _CMPIContextFT {
  int ftVersion;
  // Meant for objects obtained from clone. Once released, neither the object nor anything read out
  // of it may be used.
  CMPIStatus (*release)(CMPIContext* ctx);
  CMPIContext* (*clone)(const CMPIContext* ctx, CMPIStatus* rc);
  CMPIData (*getEntry)(const CMPIContext* ctx, const char* name, CMPIStatus* rc);
  // Walks the entries by position, with index running from 0 to getEntryCount minus 1. The value
  // is returned, and the entry's name comes back through the name pointer as a string object.
  CMPIData (*getEntryAt)(const CMPIContext* ctx, CMPICount index, CMPIString** name, CMPIStatus* rc);
  CMPICount (*getEntryCount)(const CMPIContext* ctx, CMPIStatus* rc);
  CMPIStatus (*addEntry)(const CMPIContext* ctx, const char* name, const CMPIValue* value, const CMPIType type);
} CMPIContextFT;
struct _CMPIContext {
  void* hdl;
  const CMPIContextFT* ft;
};

// The channel by which a provider hands results to the manager. It calls one of the return
// functions once per element and then returnDone once at the end; an empty enumeration is
// returnDone alone.
typedef struct _CMPIResultFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIResult* rslt);
  CMPIResult* (*clone)(const CMPIResult* rslt, CMPIStatus* rc);
  CMPIStatus (*returnData)(const CMPIResult* rslt, const CMPIValue* value, const CMPIType type);
  CMPIStatus (*returnInstance)(const CMPIResult* rslt, const CMPIInstance* inst);
  CMPIStatus (*returnObjectPath)(const CMPIResult* rslt, const CMPIObjectPath* ref);
  CMPIStatus (*returnDone)(const CMPIResult* rslt);
  // Listed after returnDone, so it takes the last slot at 56 and brings the table to its checked
  // 64 bytes.
  CMPIStatus (*returnError)(const CMPIResult* rslt, const CMPIError* er);
} CMPIResultFT;
struct _CMPIResult {
  void* hdl;
  const CMPIResultFT* ft;
};

// Properties are read by name, or by position together with the count. The setters take a const
// instance because only the data behind the handle changes, not this two-pointer record.
typedef struct _CMPIInstanceFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIInstance* inst);
  CMPIInstance* (*clone)(const CMPIInstance* inst, CMPIStatus* rc);
  CMPIData (*getProperty)(const CMPIInstance* inst, const char* name, CMPIStatus* rc);
  CMPIData (*getPropertyAt)(const CMPIInstance* inst, CMPICount index, CMPIString** name, CMPIStatus* rc);
  CMPICount (*getPropertyCount)(const CMPIInstance* inst, CMPIStatus* rc);
  CMPIStatus (*setProperty)(const CMPIInstance* inst, const char* name, const CMPIValue* value, CMPIType type);
  CMPIObjectPath* (*getObjectPath)(const CMPIInstance* inst, CMPIStatus* rc);
  // Both lists are NULL-terminated arrays of names. By the standard the filter makes later
  // setProperty calls for unlisted properties have no effect, so it is set on a fresh instance
  // before its properties; keys names those that identify the instance.
  CMPIStatus (*setPropertyFilter)(CMPIInstance* inst, const char** propertyList, const char** keys);
  CMPIStatus (*setObjectPath)(CMPIInstance* inst, const CMPIObjectPath* op);
  CMPIStatus (*setPropertyWithOrigin)(const CMPIInstance* inst, const char* name, const CMPIValue* value,
                                      CMPIType type, const char* origin);
} CMPIInstanceFT;
struct _CMPIInstance {
  void* hdl;
  const CMPIInstanceFT* ft;
};

// Names an instance or class by host, namespace, class name and keys. A path with no keys can only
// stand for a class, so a provider adds each key before returning the path of an instance.
typedef struct _CMPIObjectPathFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIObjectPath* op);
  CMPIObjectPath* (*clone)(const CMPIObjectPath* op, CMPIStatus* rc);
  CMPIStatus (*setNameSpace)(CMPIObjectPath* op, const char* ns);
  CMPIString* (*getNameSpace)(const CMPIObjectPath* op, CMPIStatus* rc);
  CMPIStatus (*setHostname)(CMPIObjectPath* op, const char* hn);
  CMPIString* (*getHostname)(const CMPIObjectPath* op, CMPIStatus* rc);
  CMPIStatus (*setClassName)(CMPIObjectPath* op, const char* cn);
  CMPIString* (*getClassName)(const CMPIObjectPath* op, CMPIStatus* rc);
  CMPIStatus (*addKey)(CMPIObjectPath* op, const char* name, const CMPIValue* value, const CMPIType type);
  CMPIData (*getKey)(const CMPIObjectPath* op, const char* name, CMPIStatus* rc);
  CMPIData (*getKeyAt)(const CMPIObjectPath* op, CMPICount index, CMPIString** name, CMPIStatus* rc);
  CMPICount (*getKeyCount)(const CMPIObjectPath* op, CMPIStatus* rc);
  // The target comes first and the const source second. This one takes over only the namespace,
  // and the function after it takes the host name as well.
  CMPIStatus (*setNameSpaceFromObjectPath)(CMPIObjectPath* op, const CMPIObjectPath* src);
  CMPIStatus (*setHostAndNameSpaceFromObjectPath)(CMPIObjectPath* op, const CMPIObjectPath* src);
  CMPIData (*getClassQualifier)(const CMPIObjectPath* op, const char* qName, CMPIStatus* rc);
  CMPIData (*getPropertyQualifier)(const CMPIObjectPath* op, const char* pName, const char* qName, CMPIStatus* rc);
  CMPIData (*getMethodQualifier)(const CMPIObjectPath* op, const char* methodName, const char* qName,
                                 CMPIStatus* rc);
  // The names narrow from left to right: method, then parameter, then qualifier. All are plain C
  // strings, so swapping two of them compiles and simply asks for something else.
  CMPIData (*getParameterQualifier)(const CMPIObjectPath* op, const char* mName, const char* pName,
                                    const char* qName, CMPIStatus* rc);
  CMPIString* (*toString)(const CMPIObjectPath* op, CMPIStatus* rc);
} CMPIObjectPathFT;
struct _CMPIObjectPath {
  void* hdl;
  const CMPIObjectPathFT* ft;
};

// Carries method parameters in both directions: a provider reads them from the in object with
// getArg and stores results in the out object with addArg. Order does not matter when they are
// read by name.
typedef struct _CMPIArgsFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIArgs* as);
  CMPIArgs* (*clone)(const CMPIArgs* as, CMPIStatus* rc);
  CMPIStatus (*addArg)(const CMPIArgs* as, const char* name, const CMPIValue* value, const CMPIType type);
  CMPIData (*getArg)(const CMPIArgs* as, const char* name, CMPIStatus* rc);
  CMPIData (*getArgAt)(const CMPIArgs* as, CMPICount index, CMPIString** name, CMPIStatus* rc);
  CMPICount (*getArgCount)(const CMPIArgs* as, CMPIStatus* rc);
} CMPIArgsFT;
struct _CMPIArgs {
  void* hdl;
  const CMPIArgsFT* ft;
};

typedef struct _CMPIStringFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIString* st);
  CMPIString* (*clone)(const CMPIString* st, CMPIStatus* rc);
  // The text belongs to the string object. The caller must not free it, and has to copy it if it
  // is needed after the object is gone.
  const char* (*getCharPtr)(const CMPIString* st, CMPIStatus* rc);
} CMPIStringFT;
struct _CMPIString {
  void* hdl;
  const CMPIStringFT* ft;
};

typedef struct _CMPIArrayFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIArray* ar);
  CMPIArray* (*clone)(const CMPIArray* ar, CMPIStatus* rc);
  CMPICount (*getSize)(const CMPIArray* ar, CMPIStatus* rc);
  // Gives the type of one element, without the array flag. An array whose datum has type
  // CMPI_uint32A, 8352, answers CMPI_uint32, 160.
  CMPIType (*getSimpleType)(const CMPIArray* ar, CMPIStatus* rc);
  CMPIData (*getElementAt)(const CMPIArray* ar, CMPICount index, CMPIStatus* rc);
  CMPIStatus (*setElementAt)(CMPIArray* ar, CMPICount index, const CMPIValue* value, CMPIType type);
} CMPIArrayFT;
struct _CMPIArray {
  void* hdl;
  const CMPIArrayFT* ft;
};

// A forward-only cursor: getNext moves on by one even though its argument is const. Ask hasNext
// before each getNext, because an empty enumeration has no first element to give.
typedef struct _CMPIEnumerationFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIEnumeration* en);
  CMPIEnumeration* (*clone)(const CMPIEnumeration* en, CMPIStatus* rc);
  CMPIData (*getNext)(const CMPIEnumeration* en, CMPIStatus* rc);
  CMPIBoolean (*hasNext)(const CMPIEnumeration* en, CMPIStatus* rc);
  CMPIArray* (*toArray)(const CMPIEnumeration* en, CMPIStatus* rc);
} CMPIEnumerationFT;
struct _CMPIEnumeration {
  void* hdl;
  const CMPIEnumerationFT* ft;
};

typedef struct _CMPIDateTimeFT {
  int ftVersion;
  CMPIStatus (*release)(CMPIDateTime* dt);
  CMPIDateTime* (*clone)(const CMPIDateTime* dt, CMPIStatus* rc);
  // The number alone is ambiguous, as it may be a point in time or a duration. Use isInterval with
  // it to tell which.
  CMPIUint64 (*getBinaryFormat)(const CMPIDateTime* dt, CMPIStatus* rc);
  CMPIString* (*getStringFormat)(const CMPIDateTime* dt, CMPIStatus* rc);
  CMPIBoolean (*isInterval)(const CMPIDateTime* dt, CMPIStatus* rc);
} CMPIDateTimeFT;
struct _CMPIDateTime {
  void* hdl;
  const CMPIDateTimeFT* ft;
};

// A parsed query, handed to the indication functions as their filter. A provider can evaluate an
// instance against it before delivering that instance as an indication.
typedef struct _CMPISelectExpFT {
  int ftVersion;
  CMPIStatus (*release)(CMPISelectExp* se);
  CMPISelectExp* (*clone)(const CMPISelectExp* se, CMPIStatus* rc);
  CMPIBoolean (*evaluate)(const CMPISelectExp* se, const CMPIInstance* inst, CMPIStatus* rc);
  CMPIString* (*getString)(const CMPISelectExp* se, CMPIStatus* rc);
  CMPISelectCond* (*getDOC)(const CMPISelectExp* se, CMPIStatus* rc);
  CMPISelectCond* (*getCOD)(const CMPISelectExp* se, CMPIStatus* rc);
  // Tests the filter without building an instance: the accessor is asked for properties by name,
  // and parm is passed on to it so that it can find its own data.
  CMPIBoolean (*evaluateUsingAccessor)(const CMPISelectExp* se, CMPIAccessor* accessor, void* parm, CMPIStatus* rc);
} CMPISelectExpFT;
struct _CMPISelectExp {
  void* hdl;
  const CMPISelectExpFT* ft;
};

// --- the provider's side: MI objects and their tables ----------------------

typedef struct _CMPIInstanceMI CMPIInstanceMI;
typedef struct _CMPIAssociationMI CMPIAssociationMI;
typedef struct _CMPIMethodMI CMPIMethodMI;
typedef struct _CMPIIndicationMI CMPIIndicationMI;

// The provider fills this and the manager calls it. With two version integers and the name in
// front, function n sits at 16 + 8n, so execQuery, number 7, lands at 72. An operation that a
// provider does not offer still needs a function in its slot, commonly one that returns
// CMPI_RC_ERR_NOT_SUPPORTED.
typedef struct _CMPIInstanceMIFT {
  int ftVersion;
  int miVersion;
  const char* miName;
  // By the standard a true terminating means the manager itself is ending, so the provider has to
  // clean up. When it is false the provider may refuse to be unloaded by returning
  // CMPI_RC_DO_NOT_UNLOAD or CMPI_RC_NEVER_UNLOAD.
  CMPIStatus (*cleanup)(CMPIInstanceMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
  // The returned status tells only whether the operation worked. The paths themselves go out
  // through rslt, and the same division holds for the other operations in this table.
  CMPIStatus (*enumerateInstanceNames)(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                       const CMPIObjectPath* op);
  CMPIStatus (*enumerateInstances)(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                   const CMPIObjectPath* op, const char** properties);
  CMPIStatus (*getInstance)(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                            const CMPIObjectPath* op, const char** properties);
  CMPIStatus (*createInstance)(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op, const CMPIInstance* inst);
  CMPIStatus (*modifyInstance)(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op, const CMPIInstance* inst, const char** properties);
  CMPIStatus (*deleteInstance)(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op);
  CMPIStatus (*execQuery)(CMPIInstanceMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                          const CMPIObjectPath* op, const char* query, const char* lang);
} CMPIInstanceMIFT;
// The manager keeps the pointer that the factory returned and passes it back on each call, so both
// this record and its table must outlive the factory; they cannot be local variables there. The
// hdl field is the provider's own and can carry its state.
struct _CMPIInstanceMI {
  void* hdl;
  const CMPIInstanceMIFT* ft;
};

// Answers questions about how objects are linked. The path op is the starting object, and by the
// standard a NULL class or role argument sets no restriction. The Names variants return paths
// only, which is why they have no property list.
typedef struct _CMPIAssociationMIFT {
  int ftVersion;
  int miVersion;
  const char* miName;
  CMPIStatus (*cleanup)(CMPIAssociationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
  CMPIStatus (*associators)(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                            const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                            const char* role, const char* resultRole, const char** properties);
  CMPIStatus (*associatorNames)(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                                const CMPIObjectPath* op, const char* assocClass, const char* resultClass,
                                const char* role, const char* resultRole);
  CMPIStatus (*references)(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                           const CMPIObjectPath* op, const char* resultClass, const char* role,
                           const char** properties);
  CMPIStatus (*referenceNames)(CMPIAssociationMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                               const CMPIObjectPath* op, const char* resultClass, const char* role);
} CMPIAssociationMIFT;
struct _CMPIAssociationMI {
  void* hdl;
  const CMPIAssociationMIFT* ft;
};

typedef struct _CMPIMethodMIFT {
  int ftVersion;
  int miVersion;
  const char* miName;
  CMPIStatus (*cleanup)(CMPIMethodMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
  // One function serves all methods of the class, so the provider picks the method by comparing
  // the name. Its return value goes out through returnData on rslt and its output parameters
  // through addArg on out; the status covers the call, not the method's outcome.
  CMPIStatus (*invokeMethod)(CMPIMethodMI* mi, const CMPIContext* ctx, const CMPIResult* rslt,
                             const CMPIObjectPath* op, const char* method, const CMPIArgs* in, CMPIArgs* out);
} CMPIMethodMIFT;
struct _CMPIMethodMI {
  void* hdl;
  const CMPIMethodMIFT* ft;
};

// Lets the manager switch indications on and off and tell the provider which filters are in force.
// Seven functions after the 16-byte head put disableIndications at 64 and give 72 bytes in all.
typedef struct _CMPIIndicationMIFT {
  int ftVersion;
  int miVersion;
  const char* miName;
  CMPIStatus (*cleanup)(CMPIIndicationMI* mi, const CMPIContext* ctx, CMPIBoolean terminating);
  CMPIStatus (*authorizeFilter)(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                const char* className, const CMPIObjectPath* op, const char* owner);
  CMPIStatus (*mustPoll)(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                         const char* className, const CMPIObjectPath* op);
  // By the standard firstActivation is true for the first filter on the class, and lastActivation
  // in the next function is true when the last one goes. A provider can start and stop its
  // monitoring on these two flags.
  CMPIStatus (*activateFilter)(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                               const char* className, const CMPIObjectPath* op, CMPIBoolean firstActivation);
  CMPIStatus (*deActivateFilter)(CMPIIndicationMI* mi, const CMPIContext* ctx, const CMPISelectExp* filter,
                                 const char* className, const CMPIObjectPath* op, CMPIBoolean lastActivation);
  CMPIStatus (*enableIndications)(CMPIIndicationMI* mi, const CMPIContext* ctx);
  CMPIStatus (*disableIndications)(CMPIIndicationMI* mi, const CMPIContext* ctx);
} CMPIIndicationMIFT;
struct _CMPIIndicationMI {
  void* hdl;
  const CMPIIndicationMIFT* ft;
};

// The factories an object manager looks up in a provider library, by the
// provider's name followed by these suffixes.
typedef CMPIInstanceMI* (*CMPIInstanceMIFactory)(const CMPIBroker* mb, const CMPIContext* ctx, CMPIStatus* rc);
// By the standard a factory that fails returns NULL and puts the reason in rc. One that succeeds
// keeps mb, because the later calls in the MI tables are not given the broker again.
typedef CMPIAssociationMI* (*CMPIAssociationMIFactory)(const CMPIBroker* mb, const CMPIContext* ctx,
                                                       CMPIStatus* rc);
typedef CMPIMethodMI* (*CMPIMethodMIFactory)(const CMPIBroker* mb, const CMPIContext* ctx, CMPIStatus* rc);
typedef CMPIIndicationMI* (*CMPIIndicationMIFactory)(const CMPIBroker* mb, const CMPIContext* ctx,
                                                     CMPIStatus* rc);
// The suffix is appended to the provider's name as it stands: Kalvorin gives
// Kalvorin_Create_InstanceMI. The exported function must have exactly that symbol, hence C
// linkage, since a mangled C++ name would not be found.
#define CMPI_INSTANCE_MI_FACTORY_SUFFIX "_Create_InstanceMI"
#define CMPI_ASSOCIATION_MI_FACTORY_SUFFIX "_Create_AssociationMI"
#define CMPI_METHOD_MI_FACTORY_SUFFIX "_Create_MethodMI"
#define CMPI_INDICATION_MI_FACTORY_SUFFIX "_Create_IndicationMI"

#ifdef __cplusplus
}
#endif
