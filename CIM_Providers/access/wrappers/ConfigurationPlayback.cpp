#include "CIM_Providers/access/wrappers/ConfigurationWrappers.h"

#include "CIM_Providers/access/wrappers/WrapperShape.h"

ACCESS_NAMESPACE_BEGIN

unsigned int rezifPlayConfig(char** pXmlIN, long buffersize, STORLIB_NS::EnumForceOption force, char* logFile,
                             bool slotIDFlag, STORLIB_NS::Ret& ret) {
  return runLibraryCallCatchingAll("rezifPlayConfig", ret, [&](STORLIB_NS::StorLibPlugin& library) {
    const STORLIB_NS::Ret answer = library.playConfig(pXmlIN, buffersize, force, logFile, slotIDFlag);
    // The library's drive objects keep their spare roles until its tree is
    // read again: read it now, so that the cache refresh queued after the
    // call shows the roles the playback gave.
    library.getSystemConfig();
    return answer;
  });
}

ACCESS_NAMESPACE_END
