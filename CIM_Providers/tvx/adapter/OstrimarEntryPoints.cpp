// The tiering provider's CMPI face: its entry prefix, and its function
// tables, MI records and exported factories (Ostrimar_Create_*MI), which
// start it as tvxInitialize.
#include "CIM_Providers/adapter/CmpiEntryPoints.h"

CIM_ADAPTER_NAMESPACE_BEGIN
const char kEntryPrefix[] = "tvxCmpiMI";
CIM_ADAPTER_NAMESPACE_END

CMPI_PROVIDER_FACE(Ostrimar, "tvxInitialize", "I am working fine here")
