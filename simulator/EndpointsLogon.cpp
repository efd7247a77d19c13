// The stand-in's logon family: "Logon", "Employees", "UserRights" and "SetDataArea", answered
// from the members "ClientKey", "Users", "Employees" and "UserRights" of the server's data
// (simulator/data/users.json) with the codecs' server half.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/AccessToken.h"
#include "common/DateTime.h"
#include "common/ParamField.h"
#include "common/Texts.h"
#include "entity/Employee.h"
#include "server/ApiNrvBase.h"
#include "server/ApiNrvEmployees.h"
#include "server/ApiNrvLogon.h"
#include "simulator/Endpoints.h"

namespace tidora {
namespace {

// Answers four endpoints of the simulated server, and RegisterLogonEndpoints ties each name to its
// handler. Logon checks the client key and the user against the data and issues a token; the other
// three handlers start with RefuseToken, so a client has to log on first. Employees and UserRights
// then decode the body into conditions, keep the rows that pass Matches and encode them again,
// while SetDataArea only checks and echoes a number. Data is reached through WithData callbacks,
// and results are carried out of them in captured locals.
constexpr std::string_view kWrongClientKey = "Skeivur kundalykil";

// Refusals pass through here too: the 200 stays fixed, and codes such as 400 or 401 travel inside
// the JSON body.
TSimReply Reply(std::string ABody) {
  return TSimReply{200, std::move(ABody)};
}

TSimReply BadRequest(std::string_view ADescription) {
  return Reply(EncodeJSONReply(400, ADescription, 0));
}

// ---- Conditions, as the server's SQL would apply them ----

class EUnsupportedOperator : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Works on the type's own ordering, so text compares character by character: "10" < "9" holds for
// strings but not for numbers.
template <typename T>
bool Compare(const T& AValue, std::string_view AOperator, const T& ACondition) {
  if (AOperator == "=") return AValue == ACondition;
  if (AOperator == "<>" || AOperator == "!=") return AValue != ACondition;
  if (AOperator == "<") return AValue < ACondition;
  if (AOperator == ">") return AValue > ACondition;
  if (AOperator == "<=") return AValue <= ACondition;
  if (AOperator == ">=") return AValue >= ACondition;
  // The compile-time test keeps SqlLike from being instantiated for other types; a "like" on a
  // number therefore falls through to the throw.
  if constexpr (std::is_same_v<T, std::string>) {
    if (AOperator == "like" || AOperator == "LIKE") return SqlLike(AValue, ACondition);
  }
  // Derives from std::runtime_error, so the catch blocks in Employees and UserRights turn it into
  // a 400 reply. It is raised only once a row is compared; with no rows the operator goes
  // unnoticed.
  throw EUnsupportedOperator("SQLOperator " + std::string(AOperator));
}

// An inactive condition lets every row through; a condition on a missing value ("IsNull")
// lets none through, since every row here has the value.
template <typename T>
bool Matches(const TParamField<T>& ACondition, const T& AValue) {
  if (!ACondition.Active()) return true;
  if (!ACondition.Value()) return false;
  return Compare(AValue, ACondition.Operator(), ACondition.Value().value());
}

// A missing member and one that is not a string both give empty text; a number is not converted.
// Callers that compare the result must allow for empty matching empty.
std::string TextMember(const TJSONValue& AObject, std::string_view AKey) {
  const auto it = AObject.find(AKey);
  return (it != AObject.end() && it->is_string()) ? it->get<std::string>() : std::string();
}

// The pointer aims into AData itself, so use it only inside the WithData callback that supplied
// the data.
const TJSONValue* ArrayMember(const TJSONValue& AData, std::string_view AKey) {
  const auto it = AData.find(AKey);
  return (it != AData.end() && it->is_array()) ? &*it : nullptr;
}

// ---- Logon ----

TSimReply Logon(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiNrvEmployees codec;
  TUserRec user;
  try {
    user = codec.GetUSerLoginInfoFromJSON(ARequest.Body);
  } catch (const EJsonError&) {
    // An unreadable body gets the same answer as a wrong user or password.
    return Reply(EncodeJSONReply(401, kWrongLoginText, 0));
  }
  bool keyKnown = false;
  bool userKnown = false;
  AServer.WithData([&](const TJSONValue& AData) {
    // Without the empty check, a request with no key would match data that has no "ClientKey",
    // since TextMember returns empty text for it.
    keyKnown = !user.ClientKey.empty() && TextMember(AData, "ClientKey") == user.ClientKey;
    if (const TJSONValue* users = ArrayMember(AData, "Users")) {
      for (const TJSONValue& known : *users) {
        if (!known.is_object()) continue;
        if (TextMember(known, "UserID") == user.UserID &&
            TextMember(known, "Password") == user.Password) {
          // Guards the same empty match: a row lacking "UserID" must not admit a request without
          // one.
          userKnown = !user.UserID.empty();
          break;
        }
      }
    }
  });
  // The key is judged first, so a request with both key and user wrong hears only about the key.
  if (!keyKnown) return Reply(EncodeJSONReply(401, kWrongClientKey, 0));
  if (!userKnown) return Reply(EncodeJSONReply(401, kWrongLoginText, 0));

  const TSimToken issued = AServer.Tokens().Issue(user.UserID);
  TClientAccesToken token;
  token.SetValue(issued.Value);
  token.SetIssued(UnixToDateTime(issued.Issued));
  token.SetExpire(UnixToDateTime(issued.Expire));
  return Reply(TApiNrvLogonServer().EncodeLoginReply(token));
}

// ---- Employees ----

// The data's employees, read with the terminal's own decoder so that the data file has the
// reply's row form.
TEmployeeList DataEmployees(TSimServer& AServer, const TApiNrvEmployees& ACodec) {
  std::string reply;
  AServer.WithData([&](const TJSONValue& AData) {
    TJSONValue rows = TJSONValue::array();
    // Copies the array, so the move below empties the copy and not the server's data.
    if (const TJSONValue* employees = ArrayMember(AData, "Employees")) rows = *employees;
    reply = ACodec.EncodeJSONResult("Employees", std::move(rows));
  });
  TEmployeeList employees;
  ACodec.ConvertJSONToEmployee(reply, employees);
  return employees;
}

TSimReply Employees(TSimServer& AServer, const TSimRequest& ARequest) {
  if (std::optional<TSimReply> refused = RefuseToken(AServer, ARequest)) return *refused;
  const TApiNrvEmployees codec;
  try {
    const TEmployeeParams params = codec.GetWorkEmployeeParamsFromJSON(ARequest.Body);
    TEmployeeList found;
    for (const TEmployeeRec& employee : DataEmployees(AServer, codec)) {
      // The EmplID condition is tested against the record's UserID, and both conditions must hold.
      if (Matches(params.EmplID, employee.UserID.Value()) &&
          Matches(params.ID, employee.ID.Value())) {
        found.AddEmployee(employee);
      }
    }
    return Reply(codec.ConvertEmployeeToJSON(found));
  } catch (const std::exception& e) {
    return BadRequest(e.what());
  }
}

// ---- UserRights ----

TSimReply UserRights(TSimServer& AServer, const TSimRequest& ARequest) {
  if (std::optional<TSimReply> refused = RefuseToken(AServer, ARequest)) return *refused;
  const TApiNrvEmployees codec;
  try {
    const TUserRightsParams params = codec.GetUserRightParamsFromJSON(ARequest.Body);
    TUserRights rights;
    AServer.WithData([&](const TJSONValue& AData) {
      const TJSONValue* rows = ArrayMember(AData, "UserRights");
      if (rows == nullptr) return;
      for (const TJSONValue& row : *rows) {
        if (!row.is_object()) continue;
        if (!Matches(params.EmplId, TextMember(row, "EmplID")) ||
            !Matches(params.ClassName, TextMember(row, "ObjectType"))) {
          continue;
        }
        const auto value = row.find("Rights");
        // Only whole numbers from 0 to 255 fit the byte. Anything else becomes 0, meaning 300
        // gives 0 where a bare cast would give 44.
        const bool readable =
            value != row.end() && value->is_number_unsigned() && value->get<std::uint64_t>() <= 255;
        // Keyed by object name, so a later matching row with the same name replaces the earlier
        // one.
        rights[TextMember(row, "ObjectName")] =
            readable ? static_cast<std::uint8_t>(value->get<std::uint64_t>()) : std::uint8_t{0};
      }
    });
    return Reply(codec.ConvertUserRightsToJSON(rights));
  } catch (const std::exception& e) {
    return BadRequest(e.what());
  }
}

// ---- SetDataArea ----

TSimReply SetDataArea(TSimServer& AServer, const TSimRequest& ARequest) {
  if (std::optional<TSimReply> refused = RefuseToken(AServer, ARequest)) return *refused;
  std::int32_t dataArea = -1;
  try {
    dataArea = TApiNrvEmployees().DecodeSetDataArea(ARequest.Body);
  } catch (const EJsonError& e) {
    return BadRequest(e.what());
  }
  // Zero and negative numbers are refused along with the initial -1.
  if (dataArea <= 0) return BadRequest("CompanyID vantar");
  return Reply(EncodeJSONReply(200, "DataAreaID " + std::to_string(dataArea), 0));
}

}  // namespace

void RegisterLogonEndpoints(TSimServer& AServer) {
  // The handlers copy this pointer, so the server must stay alive at the same address for as long
  // as they can be called.
  TSimServer* server = &AServer;
  AServer.Handle("Logon", [server](const TSimRequest& R) { return Logon(*server, R); });
  AServer.Handle("Employees", [server](const TSimRequest& R) { return Employees(*server, R); });
  AServer.Handle("UserRights", [server](const TSimRequest& R) { return UserRights(*server, R); });
  AServer.Handle("SetDataArea", [server](const TSimRequest& R) { return SetDataArea(*server, R); });
}

}  // namespace tidora
