// The finance codec, both halves.

#include "backoffice/ApiNrvFinance.h"

#include <optional>
#include <utility>

#include <nlohmann/json.hpp>

#include "backoffice/Endpoints.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "server/CodecSupport.h"

namespace tidora {
namespace {

// Upper-case keys, in the reply and in the writer alike. Every key is read: an absent one
// leaves the field empty.
constexpr auto kDimension = FieldTable<TDimension>(Field("ID", &TDimension::ID),
                                                   Field("DESCRIPTION", &TDimension::Description),
                                                   Field("DATAAREAID", &TDimension::DataAreaID));

void WriteRate(TJSONValue& AObject, std::string_view AKey, const TVatCodeRec& ARec) {
  AddNullablePair(AObject, AKey, std::optional<TCurrency>(ARec.Rate));
}

// All six keys always: the members are plain values.
constexpr auto kVatCode = FieldTable<TVatCodeRec>(Field("VATID", &TVatCodeRec::ID),
                                                  Field("Desctiption", &TVatCodeRec::Desctiption),
                                                  Field("Account", &TVatCodeRec::Account),
                                                  Special<TVatCodeRec>("Rate", &WriteRate, nullptr),
                                                  Field("Default", &TVatCodeRec::Default),
                                                  Field("DataAreaID", &TVatCodeRec::DataAreaID));

constexpr auto kSysAccount =
    FieldTable<TSysAccountInfo>(Field("SysName", &TSysAccountInfo::SysName),
                                Field("AccountNo", &TSysAccountInfo::AccountNo),
                                Field("AccountName", &TSysAccountInfo::AccountName));

using codec::ItemArray;
using codec::ItemObject;

}  // namespace

std::string TApiFinance::EncodeDimensionRequest(std::string_view ATableName,
                                                const TDimensionParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  codec::AddPlainCondition(params, "ID", AParams.ID, AParams.ID.AsInteger());
  return EncodeJSONRequest(ATableName, std::move(params));
}

TResponseRec TApiFinance::ConvertDimensionsAsJsonToDimensionList(
    std::string_view AEndPoint, std::string_view AResultAsJSON, TDimensionList& ADimensions) const {
  TResponseRec result;
  auto rows = codec::ReadRowsUpToFirstFailure<TDimension>(kDimension);
  const std::optional<TJSONValue> reply = ParseListReply(AResultAsJSON, AEndPoint, rows);
  TResponse status;
  // The dimensions before an item that ends the list stay, and its error follows.
  if (!rows.ReadInto(*this, reply ? &reply.value() : nullptr, AEndPoint, status, ADimensions)) {
    // No dimension list came: the connector's 503, an error "Response" (900 among them) or a
    // reply of another shape. Its status is the result, never a success, so the caller can
    // tell a dead server or a refused token from a company without dimensions.
    status.GetLastResponseRec(result);
    result.ResponseID = kResponseBadRequest;
    return result;
  }
  result.SetResponseCode(kResponseSuccess);
  result.ResponseID = kResponseSuccess;
  return result;
}

// ---- Server half ---------------------------------------------------------------------------

std::string TApiFinance::ConvertDimensionToJSON(const TDimensionList& ADimensionList) const {
  return EncodeJSONResult(endpoint::kDimensions, ItemArray(kDimension, ADimensionList));
}

std::string TApiFinance::ConvertVatCodesToJSON(const TVatCodeList& AVatCodeList) const {
  return EncodeJSONResult(endpoint::kVatCodes, ItemArray(kVatCode, AVatCodeList));
}

std::string TApiFinance::ConvertSysAccountsToJSON(std::string_view ATableName,
                                                  const TSystemAccounts& ASysAccounts) const {
  TJSONValue items = TJSONValue::array();
  for (const auto& [name, account] : ASysAccounts.AccountList()) {
    items.push_back(ItemObject(kSysAccount, account));
  }
  return EncodeJSONResult(ATableName, std::move(items));
}

}  // namespace tidora
