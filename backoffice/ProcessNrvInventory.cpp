// The inventory operations.

#include "backoffice/ProcessNrvInventory.h"

#include <exception>
#include <string>

#include "backoffice/Endpoints.h"
#include "server/ApiNrvBase.h"

namespace tidora {

TResponse TProcessNrvInventory::GetItems(const TItemParams& AParams, TItemList& AItems) {
  TResponse result;
  // Kept outside the guard because ReportUnreadable receives the text; the other operations here
  // only log a fixed line and keep their reply inside it.
  std::string reply;
  try {
    const TApiInventory codec(FAccesToken);
    reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                              endpoint::kItems,
                                              codec.EncodeItemsRequest(endpoint::kItems, AParams));
    // The decoder writes into result and AItems directly instead of returning a value, so what it
    // stored before an exception survives. The handler then adds its entry to the same result
    // without resetting it, which is how the status entry stays ahead of the failure.
    codec.ConvertJsonToItemList(reply, AItems, result);
  } catch (const std::exception& e) {
    ReportUnreadable("GetItems", endpoint::kItems, reply, e, result);
  }
  return result;
}

TResponseRec TProcessNrvInventory::GetItemUnits(const TItemUnitParams& AParams,
                                                TItemUnitList& AUnits) {
  TResponseRec result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kItemUnits,
        codec.EncodeItemUnitRequest(endpoint::kItemUnits, AParams));
    // Result is filled by reference. If encoding or sending throws first, the caller gets the
    // record as it was constructed, and the list is untouched.
    codec.ConvertJsonToItemUnitList(endpoint::kItemUnits, reply, AUnits, result);
  } catch (const std::exception&) {
    LogErrorLine("GetItems Error!");
  }
  return result;
}

// The four posts differ only in endpoint, encoder, failure text and the form of the reply's ID.
// TParams and TRec are deduced from the encoder as well as from the arguments, so passing the
// wrong record type for an encoder does not compile.
template <typename TParams, typename TRec>
TResponseRec TProcessNrvInventory::Post(std::string_view AEndPoint,
                                        std::string (TApiInventory::*AEncode)(std::string_view,
                                                                              const TParams&,
                                                                              const TRec&) const,
                                        const TParams& AParams,
                                        const TRec& ARec,
                                        std::string_view AFailure,
                                        TReplyIDAs AReplyIDAs) {
  TResponseRec result;
  try {
    const TApiInventory codec(FAccesToken);
    // The body is encoded as an argument of the call, so an encoder that throws stops the
    // operation before anything is sent.
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          AEndPoint,
                                          (codec.*AEncode)(AEndPoint, AParams, ARec));
    GetResponseRec(codec, reply, result, AReplyIDAs);
  } catch (const std::exception&) {
    // Only the fixed text is logged; the exception's own reason is dropped. The result is not
    // reset either, so a caller cannot tell from the record alone whether the request was sent.
    LogErrorLine(AFailure);
  }
  return result;
}

TResponseRec TProcessNrvInventory::PostItem(const TItemParams& AParams, const TItemRec& AItem) {
  // The item post shares the main group's failure text.
  return Post(endpoint::kItems,
              &TApiInventory::EncodeItemPostAsJson,
              AParams,
              AItem,
              "Post ItemMainGroup Error!");
}

TResponseRec TProcessNrvInventory::PostItemMainGroup(const TItemMainGroupParams& AParams,
                                                     const TItemMainGroup& AGroup) {
  return Post(endpoint::kItemMainGroups,
              &TApiInventory::EncodeItemMainGroupPostAsJson,
              AParams,
              AGroup,
              "Post ItemMainGroup Error!");
}

TResponseRec TProcessNrvInventory::PostItemSubGroup(const TItemSubGroupParams& AParams,
                                                    const TItemSubGroup& AGroup) {
  return Post(endpoint::kItemSubGroups,
              &TApiInventory::EncodeItemSubGroupPostAsJson,
              AParams,
              AGroup,
              "Post ItemSubGroup Error!");
}

// "ReplyID" is kept as text.
TResponseRec TProcessNrvInventory::PostItemUnit(const TItemUnitParams& AParams,
                                                const TItemUnit& AUnit) {
  // The one post that overrides the default TReplyIDAs::Integer. Without the last argument,
  // GetResponseRec would be asked to read the unit's "ReplyID" as an integer.
  return Post(endpoint::kItemUnits,
              &TApiInventory::EncodeItemUnitPostAsJSON,
              AParams,
              AUnit,
              "Post ItemUnits Error!",
              TReplyIDAs::Text);
}

}  // namespace tidora
