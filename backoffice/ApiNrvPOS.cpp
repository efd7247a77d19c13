// The point-of-sale settings: both halves.

#include "backoffice/ApiNrvPOS.h"

#include <optional>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/FieldMap.h"
#include "common/ParamField.h"
#include "server/CodecSupport.h"

namespace tidora {
namespace {

// Translates point-of-sale settings, and the PLU group list, between records and JSON messages.
// The client half turns the client ID condition into a request and decodes the reply into the
// caller's record; the server half reads that same condition back and encodes the answer. Two
// field tables drive the settings, one for each direction. Settings decoding turns JSON errors
// into a 400 entry under the header below, while the encoders and the parameter decoder catch
// nothing.
constexpr std::string_view kDecodeHeader = "Pos";

// The reply decoder: the client key is the server's to write, never read back.
constexpr auto kSettingsReply =
    FieldTable<TPOSSettingsRec>(Field("POSClientID", &TPOSSettingsRec::ID),
                                Field("POSClientActive", &TPOSSettingsRec::ClientActive),
                                Field("ClientName", &TPOSSettingsRec::Name),
                                Field("PriceGroup", &TPOSSettingsRec::PriceGroup),
                                Field("DataAreaID", &TPOSSettingsRec::DataAreaID),
                                Field("PLUGroup", &TPOSSettingsRec::PLUGroup),
                                Field("LogDataAreaID", &TPOSSettingsRec::LogDataAreaID));

// The encoder's table adds POSClientKey to the seven keys of the reply table. Those seven must be
// spelled alike in both tables, or the client finds no value for the field; their order may
// differ, as it does here.
constexpr auto kSettingsResult =
    FieldTable<TPOSSettingsRec>(Field("POSClientID", &TPOSSettingsRec::ID),
                                Field("POSClientKey", &TPOSSettingsRec::ClientKey),
                                Field("POSClientActive", &TPOSSettingsRec::ClientActive),
                                Field("DataAreaID", &TPOSSettingsRec::DataAreaID),
                                Field("LogDataAreaID", &TPOSSettingsRec::LogDataAreaID),
                                Field("ClientName", &TPOSSettingsRec::Name),
                                Field("PriceGroup", &TPOSSettingsRec::PriceGroup),
                                Field("PLUGroup", &TPOSSettingsRec::PLUGroup));

}  // namespace

std::string TApiPOS::EncodePOSSettingsRequest(std::string_view ATableName,
                                              const TPOSSettingsParams& AParams) const {
  TJSONValue params = TJSONValue::array();
  // An empty optional means there is no condition to send. The array then stays empty instead of
  // receiving a null element.
  if (std::optional<TJSONValue> condition = AParams.ClientID.AsJsonObject("POSClientID")) {
    params.push_back(std::move(condition).value());
  }
  return EncodeJSONRequest(ATableName, std::move(params));
}

TResponse TApiPOS::JsonToPOSSettings(std::string_view AEndpoint,
                                     std::string_view AJsonData,
                                     TPOSSettingsRec& APOSSettings) const {
  TResponse result;
  // The result starts empty, so the returned response holds only the entries of this one decoding.
  JsonToPOSSettings(AEndpoint, AJsonData, result, APOSSettings);
  return result;
}

void TApiPOS::JsonToPOSSettings(std::string_view AEndpoint,
                                std::string_view AJsonData,
                                TResponse& AResponse,
                                TPOSSettingsRec& APOSSettings) const {
  try {
    auto rows = codec::ReadRowsUpToFirstFailure<TPOSSettingsRec>(kSettingsReply);
    rows.ReadOver(APOSSettings, 1);  // further clients are ignored
    rows.AcceptRowsWhen(&codec::StatusIs200);
    const std::optional<TJSONValue> reply = ParseListReply(AJsonData, AEndpoint, rows);
    // A text that yields no reply is passed on as a null pointer instead of ending the method, so
    // ReadInto decides what AResponse says about it.
    rows.ReadInto(*this, reply ? &reply.value() : nullptr, AEndpoint, AResponse, APOSSettings);
  } catch (const EJsonError& e) {
    // Only EJsonError becomes an entry; another exception type would reach the caller.
    AResponse.AddResponse(400, kDecodeHeader, e.what());
  }
}

std::string TApiPOS::ConvertPOSSettingsToJSON(std::string_view AEndPoint,
                                              const TPOSSettingsRec& ASettingsRec) const {
  TJSONValue object = TJSONValue::object();
  WriteFields(kSettingsResult, ASettingsRec, object);
  TJSONValue items = TJSONValue::array();
  // The single record travels as a one-element array, the list form from which JsonToPOSSettings
  // takes its first item.
  items.push_back(std::move(object));
  return EncodeJSONResult(AEndPoint, std::move(items));
}

std::string TApiPOS::GetPluGroupsAsJSON(const TPLUGroupList& APluGroups) const {
  TJSONValue items = TJSONValue::array();
  for (const TPLUGroupRec& group : APluGroups) {
    // A fresh object is made on each pass because the previous one was moved into the array.
    TJSONValue object = TJSONValue::object();
    object["ID"] = group.ID;
    object["Desctiption"] = group.Description;  // the server's own spelling
    object["DataAreaID"] = group.DataAreaID;
    items.push_back(std::move(object));
  }
  return EncodeJSONResult("Customers", std::move(items));
}

TResponse TApiPOS::DecodePOSSettingsParamsFromJSON(std::string_view ATableName,
                                                   std::string_view AJson,
                                                   TPOSSettingsParams& AParams) const {
  // Declared outside the callback so that its value carries over from element to element. With a
  // first element holding POSClientID 5 and a second without that key, the second pass copies 5
  // again. If the callback never runs, AParams.ClientID keeps what the caller put there.
  TParamField<std::int32_t> working;
  codec::ForEachParam(*this, AJson, ATableName, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "POSClientID", working);
    AParams.ClientID = working;
  });
  return TResponse();
}

TPOSSettingsRec TApiPOS::GetPosIdAndKeyFromJSON(std::string_view /*aJSONData*/) const {
  return TPOSSettingsRec();
}

std::string TApiPOS::SaveReplyToJSON(std::string_view /*aKeyName*/,
                                     std::string_view /*aValueName*/,
                                     const TSavedReplyList& /*aReply*/) const {
  return std::string();
}

IBonListPtr TApiPOS::ConvertJSONBonArrayToBonList(std::string_view /*aJSONData*/) const {
  return nullptr;
}

std::shared_ptr<TSavedReplyList> TApiPOS::SaveJSONCashStatementToDb(
    std::string_view /*aJSONData*/) const {
  return nullptr;
}

}  // namespace tidora
