// Blank trimming in place, for texts of any length.
#include <cstring>

#include "CIM_Providers/access/cache/QelCacheManager.h"

ACCESS_NAMESPACE_BEGIN

char* remWhiteSpaces(char* text) {
  if (text == nullptr) return text;
  size_t begin = 0;
  while (text[begin] == ' ') ++begin;
  size_t end = begin + strlen(text + begin);
  while (end > begin && text[end - 1] == ' ') --end;
  memmove(text, text + begin, end - begin);
  text[end - begin] = '\0';
  return text;
}

ACCESS_NAMESPACE_END
