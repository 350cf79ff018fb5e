/*
 * Passes a saved configuration to the library's playConfig through the shared catching-all runner,
 * so an exception comes back as a return code.
 */
#include "CIM_Providers/access/wrappers/ConfigurationWrappers.h"

#include "CIM_Providers/access/wrappers/WrapperShape.h"

ACCESS_NAMESPACE_BEGIN

unsigned int rezifPlayConfig(char** pXmlIN, long buffersize, STORLIB_NS::EnumForceOption force, char* logFile,
                             bool slotIDFlag, STORLIB_NS::Ret& ret) {
  return runLibraryCallCatchingAll("rezifPlayConfig", ret, [&](STORLIB_NS::StorLibPlugin& library) {
    return library.playConfig(pXmlIN, buffersize, force, logFile, slotIDFlag);
  });
}

ACCESS_NAMESPACE_END
