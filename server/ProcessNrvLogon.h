#pragma once
// The process class of the logon family: logon (two forms), the employee, the user rights and
// the data area. Each operation makes its codec with the token this object holds now, sends
// through the connector and decodes; nothing is raised to the caller.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/AccessToken.h"
#include "common/Response.h"
#include "entity/Employee.h"
#include "server/ApiNrvEmployees.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvLogon : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvLogon"; }

  // Both forms log on the user of this object's own token and write the outcome into
  // AAccesToken (see TApiNrvLogonServer::DecodeLoginReply), then copy it into this object's
  // token, so a repeated call on the same object sends the new token.
  void LogonServer(TClientAccesToken& AAccesToken, std::string& AMessage);
  TResponse LogonServer(TClientAccesToken& AAccesToken);

  // The last employee of the reply whose ID is above 0; no value when the reply holds none
  // (an empty list, a refusal, a failed call): the caller's record is then left as it was.
  std::optional<TEmployeeRec> GetEmployee(const TEmployeeParams& AParams);
  // Empty when the reply holds no rows or could not be read.
  TUserRights GetUserRights(const TUserRightsParams& AParams);
  // Posts the data area (an empty body for an id of 0 or less). The reply is only logged: the
  // result is an empty record.
  TResponseRec SetDataArea(std::int32_t ADataAreaID);

 private:
  template <typename FDecode>
  void Logon(TClientAccesToken& AAccesToken, FDecode&& ADecode);
};

}  // namespace tidora
