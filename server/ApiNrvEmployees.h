#pragma once
// The employee and user-rights messages, with the server's half of both and of the logon
// request.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "common/ParamField.h"
#include "common/SharedTypes.h"
#include "entity/Employee.h"
#include "server/ApiNrvBase.h"

namespace tidora {

struct TUserRightsParams {
  TParamField<std::string> EmplId;
  TParamField<std::string> ClassName;
};

// Object name to rights.
using TUserRights = std::map<std::string, std::uint8_t, std::less<>>;

class TApiNrvEmployees : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiNrvEmployees"; }

  // ---- the terminal's side ----
  // Params: {"EmplID":text,"SQLOperator":..} when EmplID is active, then {"ID":n,...} when ID
  // is active; an active condition without a value sends "" and 0.
  std::string EncodeEmployeeRequest(std::string_view ATableName,
                                    const TEmployeeParams& AParams) const;
  // Appends every "Employees" row whose "ID" is above 0, each read into a fresh record. False
  // only for text that is not JSON. Throws EJsonError for a value of the wrong type.
  bool ConvertJSONToEmployee(std::string_view ARequest, TEmployeeList& AEmployeeList) const;
  // Params: {"EmplID":..} when EmplId is active, then {"ObjectType":..} when ClassName is.
  std::string EncodeUserRightRequest(std::string_view ATableName,
                                     const TUserRightsParams& AParams) const;
  // "ObjectName" (empty when absent) to "Rights" (0 when absent) of every row under
  // AEndPoint; a later row of the same name wins. Empty for text that is not JSON or no rows.
  // Throws EJsonError for a value of the wrong type or rights outside 0..255.
  TUserRights ConvertJSONToUserRights(std::string_view ARequest, std::string_view AEndPoint) const;

  // ---- the server's side ----
  // "ClientKey", "UserID" and "UserPassword" of the "Logon" params under "Request" or "Post",
  // each only when present; an empty user for anything else.
  TUserRec GetUSerLoginInfoFromJSON(std::string_view ARequest) const;
  // The result reply "Employees" with one row: "ID", "EmplID", "Name", "Surname",
  // "WorkingAgreement", "Language", "DataAreaID", present values only.
  std::string ConvertEmployeeToJSON(const TEmployeeRec& AEmployee) const;
  // The same with one row per employee, in list order (an empty list gives "Items":[]).
  std::string ConvertEmployeeToJSON(const TEmployeeList& AEmployees) const;
  // The "Employees" conditions. Throws EJsonError for a condition without "SQLOperator" or
  // with a value of the wrong type.
  TEmployeeParams GetWorkEmployeeParamsFromJSON(std::string_view ARequest) const;
  // The "UserRights" conditions: "EmplID" into EmplId, "ObjectType" into ClassName.
  TUserRightsParams GetUserRightParamsFromJSON(std::string_view ARequest) const;
  // The result reply "UserRights", one row {"ObjectName":..,"Rights":..} per entry.
  std::string ConvertUserRightsToJSON(const TUserRights& AUserRights) const;
  // The "CompanyID" of the last "SetDataArea" condition; -1 when there is none.
  std::int32_t DecodeSetDataArea(std::string_view ARequest) const;
};

}  // namespace tidora
