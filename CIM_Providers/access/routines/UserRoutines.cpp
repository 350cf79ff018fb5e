#include "CIM_Providers/access/routines/UserRoutines.h"

#include <string.h>

#include <memory>
#include <vector>

#include "CIM_Providers/access/accounts/PasswordCheck.h"
#include "CIM_Providers/access/accounts/SecretText.h"
#include "CIM_Providers/framework/os/KyvOs.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The characters of a sint8 array argument, up to its first NUL; null when
// the argument is missing, not such an array or empty. The argument's own
// copy is wiped before it is released.
std::unique_ptr<SecretText> readCharacters(const CIMMethodParam& in, const char* name) {
  for (uint32_t i = 0; i < in.getArgumentCount(); ++i) {
    CIMProperty argument = in.getArgument(i);
    if (argument.getName() != name) continue;
    std::vector<signed char>& values = argument.mutableSint8Value().m_data;
    std::unique_ptr<SecretText> text;
    if (argument.getType() == PDT_SINT8_ARRAY && !values.empty()) {
      text.reset(new SecretText(values.size()));
      for (size_t k = 0; k < values.size() && values[k] != 0; ++k) text->append(static_cast<char>(values[k]));
    }
    if (!values.empty()) explicit_bzero(values.data(), values.size());
    return text;
  }
  return nullptr;
}

}  // namespace

_REZIF_Return RezifExVerifyUser(const CIMObjectPath&, const CIMMethodParam& in, CIMMethodParam&) {
  KyvLogMsg(KYV_LOG_DEBUG, "RezifExVerify Enter");
  const std::unique_ptr<SecretText> user = readCharacters(in, "Username");
  if (user == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid user name");
    return REZIF_INVALID_PARAM;
  }
  const std::unique_ptr<SecretText> password = readCharacters(in, "Password");
  if (password == nullptr) {
    KyvLogMsg(KYV_LOG_DEBUG, "No valid password");
    return REZIF_INVALID_PARAM;
  }
  KyvLogMsg(KYV_LOG_DEBUG, "RezifVerifyUser in non - windows OS");
  return passwordMatches(user->c_str(), password->c_str()) ? REZIF_SUCCESS : REZIF_NOT_ALLOWED;
}

ACCESS_NAMESPACE_END
