#include "CIM_Providers/access/routines/UserRoutines.h"

#include <string.h>

#include <memory>
#include <vector>

#include "CIM_Providers/access/accounts/PasswordCheck.h"
#include "CIM_Providers/access/accounts/SecretText.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/ArgumentTypeRefusal.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// Every character of a sint8 array argument, as sent; null when the
// argument is missing, not such an array, empty or holds a NUL anywhere (no
// account name or password holds one, and a text cut at it would be checked
// as something the client did not send). The argument's own copy is wiped
// before it is released.
std::unique_ptr<SecretText> readCharacters(const CIMMethodParam& in, const char* name) {
  for (uint32_t i = 0; i < in.getArgumentCount(); ++i) {
    CIMProperty argument = in.getArgument(i);
    if (!CommonFunctions::sameName(argument.getName(), name)) continue;
    std::vector<signed char>& values = argument.mutableSint8Value().m_data;
    if (argument.getType() != PDT_SINT8_ARRAY) noteArgumentTypeRefusal(name, PDT_SINT8_ARRAY, argument.getType());
    std::unique_ptr<SecretText> text;
    if (argument.getType() == PDT_SINT8_ARRAY && !values.empty()) {
      text.reset(new SecretText(values.size()));
      for (const signed char value : values) {
        if (value == 0) {
          text.reset();
          break;
        }
        text->append(static_cast<char>(value));
      }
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
