/*
 * Shortens calls through the tables so that the object need not be written twice. Macros on an
 * object go through its ft pointer, those that make objects go through the broker's eft, and those
 * for threads and indications through its bft. None of them tests a pointer, so the object and its
 * table must be valid. The object argument is evaluated twice, so it must not be an expression
 * with side effects.
 */
#pragma once
// Convenience macros over the function tables, named as providers use them.
// Each expands to one call through the object's or the broker's table.
#include "CIM_Providers/cmpi/CmpiFunctionTables.h"

// Works for any encapsulated type with a release entry, because the member is looked up by name in
// that object's own table. The same holds for CMClone.
#define CMRelease(obj) ((obj)->ft->release(obj))
#define CMClone(obj, rc) ((obj)->ft->clone((obj), (rc)))

#define CMGetCharsPtr(st, rc) ((st)->ft->getCharPtr((st), (rc)))
#define CMGetStringFormat(dt, rc) ((dt)->ft->getStringFormat((dt), (rc)))

#define CMGetNameSpace(op, rc) ((op)->ft->getNameSpace((op), (rc)))
#define CMGetClassName(op, rc) ((op)->ft->getClassName((op), (rc)))
#define CMGetHostname(op, rc) ((op)->ft->getHostname((op), (rc)))
#define CMSetHostname(op, hn) ((op)->ft->setHostname((op), (hn)))
#define CMSetNameSpace(op, ns) ((op)->ft->setNameSpace((op), (ns)))
#define CMSetClassName(op, cn) ((op)->ft->setClassName((op), (cn)))
// The cast lets a caller pass the address of a plain variable, for example that of a CMPIUint32
// together with CMPI_uint32. It also silences the compiler, so the type code alone tells how the
// bytes are read. For CMPI_chars the convention is to pass the text pointer itself, not its
// address.
#define CMAddKey(op, name, value, type) ((op)->ft->addKey((op), (name), (CMPIValue*)(value), (type)))
#define CMGetKey(op, name, rc) ((op)->ft->getKey((op), (name), (rc)))
#define CMGetKeyAt(op, index, name, rc) ((op)->ft->getKeyAt((op), (index), (name), (rc)))
#define CMGetKeyCount(op, rc) ((op)->ft->getKeyCount((op), (rc)))

#define CMGetProperty(inst, name, rc) ((inst)->ft->getProperty((inst), (name), (rc)))
#define CMGetPropertyAt(inst, index, name, rc) ((inst)->ft->getPropertyAt((inst), (index), (name), (rc)))
#define CMGetPropertyCount(inst, rc) ((inst)->ft->getPropertyCount((inst), (rc)))
#define CMSetProperty(inst, name, value, type) ((inst)->ft->setProperty((inst), (name), (CMPIValue*)(value), (type)))
#define CMSetPropertyFilter(inst, props, keys) ((inst)->ft->setPropertyFilter((inst), (props), (keys)))
#define CMGetObjectPath(inst, rc) ((inst)->ft->getObjectPath((inst), (rc)))

#define CMAddArg(as, name, value, type) ((as)->ft->addArg((as), (name), (CMPIValue*)(value), (type)))
#define CMGetArg(as, name, rc) ((as)->ft->getArg((as), (name), (rc)))
#define CMGetArgAt(as, index, name, rc) ((as)->ft->getArgAt((as), (index), (name), (rc)))
#define CMGetArgCount(as, rc) ((as)->ft->getArgCount((as), (rc)))

#define CMGetArrayCount(ar, rc) ((ar)->ft->getSize((ar), (rc)))
#define CMGetArrayType(ar, rc) ((ar)->ft->getSimpleType((ar), (rc)))
#define CMGetArrayElementAt(ar, index, rc) ((ar)->ft->getElementAt((ar), (index), (rc)))
#define CMSetArrayElementAt(ar, index, value, type) \
  ((ar)->ft->setElementAt((ar), (index), (CMPIValue*)(value), (type)))

#define CMGetContextEntry(ctx, name, rc) ((ctx)->ft->getEntry((ctx), (name), (rc)))

// Has no cast, unlike the setters above, so the caller must supply a real CMPIValue pointer.
#define CMReturnData(rslt, value, type) ((rslt)->ft->returnData((rslt), (value), (type)))
#define CMReturnInstance(rslt, inst) ((rslt)->ft->returnInstance((rslt), (inst)))
#define CMReturnObjectPath(rslt, ref) ((rslt)->ft->returnObjectPath((rslt), (ref)))
#define CMReturnDone(rslt) ((rslt)->ft->returnDone(rslt))

#define CMNewInstance(mb, op, rc) ((mb)->eft->newInstance((mb), (op), (rc)))
#define CMNewObjectPath(mb, ns, cn, rc) ((mb)->eft->newObjectPath((mb), (ns), (cn), (rc)))
#define CMNewArgs(mb, rc) ((mb)->eft->newArgs((mb), (rc)))
#define CMNewString(mb, data, rc) ((mb)->eft->newString((mb), (data), (rc)))
// Here type is the element's code, such as CMPI_string, not CMPI_stringA.
#define CMNewArray(mb, max, type, rc) ((mb)->eft->newArray((mb), (max), (type), (rc)))
#define CMNewDateTimeFromChars(mb, text, rc) ((mb)->eft->newDateTimeFromChars((mb), (text), (rc)))
#define CMClassPathIsA(mb, op, type, rc) ((mb)->eft->classPathIsA((mb), (op), (type), (rc)))

#define CBPrepareAttachThread(mb, ctx) ((mb)->bft->prepareAttachThread((mb), (ctx)))
#define CBAttachThread(mb, ctx) ((mb)->bft->attachThread((mb), (ctx)))
#define CBDetachThread(mb, ctx) ((mb)->bft->detachThread((mb), (ctx)))
#define CBDeliverIndication(mb, ctx, ns, ind) ((mb)->bft->deliverIndication((mb), (ctx), (ns), (ind)))
