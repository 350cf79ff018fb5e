// The RAID provider's CMPI face: its entry prefix, and its function tables,
// MI records and exported factories (Kalvorin_Create_*MI), which start it
// as QelInitialize.
#include "CIM_Providers/adapter/CmpiEntryPoints.h"

CIM_ADAPTER_NAMESPACE_BEGIN
const char kEntryPrefix[] = "QelCmpiMI";
CIM_ADAPTER_NAMESPACE_END

CMPI_PROVIDER_FACE(Kalvorin, "QelInitialize", nullptr)
