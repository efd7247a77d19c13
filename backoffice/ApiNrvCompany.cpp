// The company and its application modules: both halves.

#include "backoffice/ApiNrvCompany.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "backoffice/Endpoints.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "server/CodecSupport.h"

namespace tidora {
namespace {

// Heads the 400 entry of both reply decoders; the text of the JSON error follows it.
constexpr std::string_view kDecodeHeader = "Nrv innritan: ";

// The reply item and the server's list element alike; the bank and price-group fields travel
// in no message.
constexpr auto kCompanyObject =
    FieldTable<TCompanyRec>(Field("CompanyID", &TCompanyRec::CompanyID),
                            Field("RegNo", &TCompanyRec::RegNo),
                            Field("Name", &TCompanyRec::Name),
                            Field("Address", &TCompanyRec::Address),
                            Field("POBox", &TCompanyRec::POBox),
                            Field("City", &TCompanyRec::City),
                            Field("PhoneNo", &TCompanyRec::PhoneNo),
                            Field("Email", &TCompanyRec::Email),
                            Field("DefaultPaymentTerm", &TCompanyRec::DefaultPaymentTerm),
                            Field("DefaultPaymentTermDays", &TCompanyRec::DefaultPaymentTermDays));

// Read by the client half and written by the server half, so a key changed here changes on both
// sides at once.
constexpr auto kAppModuleObject =
    FieldTable<TAppModuleRec>(Field("AppModule", &TAppModuleRec::Modul),
                              Field("Code", &TAppModuleRec::Code),
                              Field("DataAreaID", &TAppModuleRec::DataAreaID));

using codec::AddTextCondition;

}  // namespace

std::string TApiNrvCompany::EncodeCompanyRequest(const TCompanyParams& AParams,
                                                 std::string_view AEndPoint) const {
  TJSONValue params = TJSONValue::array();
  codec::AddPlainCondition(params, "CompanyID", AParams.CompanyID, AParams.CompanyID.AsInteger());
  AddTextCondition(params, "UserID", AParams.UserID);
  AddTextCondition(params, "ClientKey", AParams.ClientKey);
  return EncodeJSONRequest(AEndPoint, std::move(params));
}

TResponse TApiNrvCompany::ConvertJSONToCompanyInfo(std::string_view AEndPoint,
                                                   std::string_view AJSONValue,
                                                   TCompanyRec& ACompany) const {
  TResponse result;
  try {
    // Every item is read over the same company; a key an item lacks keeps the value before it.
    auto rows = codec::ReadRowsUpToFirstFailure<TCompanyRec>(kCompanyObject);
    rows.ReadOver(ACompany);
    rows.AcceptRowsWhen(&codec::StatusIs200);
    const std::optional<TJSONValue> reply = ParseListReply(AJSONValue, AEndPoint, rows);
    rows.ReadInto(*this, reply ? &reply.value() : nullptr, AEndPoint, result, ACompany);
  } catch (const EJsonError& e) {
    result.AddResponse(400, kDecodeHeader, e.what());
  }
  return result;
}

std::string TApiNrvCompany::EncodeAppModulesRequest(const TAppModuleParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  AddTextCondition(params, "UserID", AParams.UserID);
  AddTextCondition(params, "ClientKey", AParams.ClientKey);
  return EncodeJSONRequest(endpoint::kAppModules, std::move(params));
}

TResponse TApiNrvCompany::ConvertJSONToAppModules(std::string_view AJSONValue,
                                                  TAppModuleList& AppModules) const {
  TResponse result;
  try {
    // A fresh record per item: a module without "Code" has no code, never the code of the
    // module before it.
    auto rows = codec::ReadRowsUpToFirstFailure<TAppModuleRec>(kAppModuleObject);
    const std::optional<TJSONValue> reply = ParseListReply(AJSONValue, endpoint::kAppModules, rows);
    rows.AcceptRowsWhen(&codec::StatusIs200);
    // A reply with rows replaces the modules held; the modules before one without a name, or
    // before the item that ends the list, stay.
    struct TByName {
      TAppModuleList& Modules;
      void Append(std::vector<TAppModuleRec>&& ARows) {
        Modules.clear();
        for (TAppModuleRec& rec : ARows) {
          if (rec.Modul.value_or(std::string()).empty())
            throw EJsonError("an app module without a name");
          std::string name = rec.Modul.value();
          Modules.insert_or_assign(std::move(name), std::move(rec));
        }
      }
    } byName{AppModules};
    rows.ReadInto(*this, reply ? &reply.value() : nullptr, endpoint::kAppModules, result, byName);
  } catch (const EJsonError& e) {
    result.AddResponse(400, kDecodeHeader, e.what());
  }
  return result;
}

std::string TApiNrvCompany::ConvertCompanyToJSON(const TCompanyRec& ACompany) const {
  TJSONValue object = TJSONValue::object();
  WriteFields(kCompanyObject, ACompany, object);
  // The single company is wrapped in an array because the reader walks rows, even when there is
  // just one.
  TJSONValue items = TJSONValue::array();
  items.push_back(std::move(object));
  return EncodeJSONResult(endpoint::kCompany, std::move(items));
}

std::string TApiNrvCompany::ConvertAppModulesToJSON(const TAppModuleList& AppModules) const {
  TJSONValue items = TJSONValue::array();
  // The key itself is not written. The name travels as the record's own "AppModule" field, and the
  // reader builds its key from that, so a record stored here under a different key comes back
  // under its Modul.
  for (const auto& [name, module] : AppModules) {
    TJSONValue object = TJSONValue::object();
    WriteFields(kAppModuleObject, module, object);
    items.push_back(std::move(object));
  }
  return EncodeJSONResult(endpoint::kAppModules, std::move(items));
}

TCompanyParams TApiNrvCompany::GetCompanyRequestParamsFromJSON(std::string_view ARequest) const {
  TCompanyParams result;
  const std::optional<TJSONValue> request = ParseJson(ARequest);
  if (!request) return result;
  const TJSONValue* params = GetRequestParams(request.value(), endpoint::kCompany);
  if (params == nullptr || !params->is_array()) return result;
  for (const TJSONValue& element : *params) {
    // Every element passes through this loop, so the check is needed: without it an element that
    // carries only "UserID" would set the company condition to an empty value again.
    if (fieldmap::Has(element, "CompanyID")) {
      // Read as a 16-bit integer into the 32-bit condition.
      std::optional<std::int16_t> id;
      std::optional<std::string> op;
      // A number such as 40000 does not fit the 16-bit value and counts as one of the wrong type.
      // Nothing here catches that error, so it reaches the caller, unlike in the reply decoders
      // above.
      GetNullableFromJSON(element, "CompanyID", id);
      GetNullableFromJSON(element, "SQLOperator", op);
      // An absent operator is stored as the empty text, not as "=".
      result.CompanyID.SetValue(id ? std::optional<std::int32_t>(id.value()) : std::nullopt,
                                op.value_or(""));
    }
    GetKeyedParamFieldFromJSON(element, "UserID", result.UserID);
    GetKeyedParamFieldFromJSON(element, "ClientKey", result.ClientKey);
  }
  return result;
}

}  // namespace tidora
