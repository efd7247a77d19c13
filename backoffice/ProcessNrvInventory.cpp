// The inventory operations.

#include "backoffice/ProcessNrvInventory.h"

#include <exception>
#include <string>

#include "backoffice/Endpoints.h"
#include "server/ApiNrvBase.h"

namespace tidora {

TResponse TProcessNrvInventory::GetItems(const TItemParams& AParams, TItemList& AItems) {
  TResponse result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          endpoint::kItems,
                                          codec.EncodeItemsRequest(endpoint::kItems, AParams));
    try {
      codec.ConvertJsonToItemList(reply, AItems, result);
    } catch (const EJsonError& e) {
      result.AddResponse(400, endpoint::kItems, e.what());
      throw;
    }
  } catch (const std::exception&) {
    LogErrorLine("GetItems Error!");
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
    codec.ConvertJsonToItemUnitList(endpoint::kItemUnits, reply, AUnits, result);
  } catch (const std::exception&) {
    LogErrorLine("GetItems Error!");
  }
  return result;
}

TResponseRec TProcessNrvInventory::PostItem(const TItemParams& AParams, const TItemRec& AItem) {
  TResponseRec result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kItems,
        codec.EncodeItemPostAsJson(endpoint::kItems, AParams, AItem));
    GetResponseRec(codec, reply, result);
  } catch (const std::exception&) {
    // The item post shares the main group's failure text.
    LogErrorLine("Post ItemMainGroup Error!");
  }
  return result;
}

TResponseRec TProcessNrvInventory::PostItemMainGroup(const TItemMainGroupParams& AParams,
                                                     const TItemMainGroup& AGroup) {
  TResponseRec result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kItemMainGroups,
        codec.EncodeItemMainGroupPostAsJson(endpoint::kItemMainGroups, AParams, AGroup));
    GetResponseRec(codec, reply, result);
  } catch (const std::exception&) {
    LogErrorLine("Post ItemMainGroup Error!");
  }
  return result;
}

TResponseRec TProcessNrvInventory::PostItemSubGroup(const TItemSubGroupParams& AParams,
                                                    const TItemSubGroup& AGroup) {
  TResponseRec result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kItemSubGroups,
        codec.EncodeItemSubGroupPostAsJson(endpoint::kItemSubGroups, AParams, AGroup));
    GetResponseRec(codec, reply, result);
  } catch (const std::exception&) {
    LogErrorLine("Post ItemSubGroup Error!");
  }
  return result;
}

TResponseRec TProcessNrvInventory::PostItemUnit(const TItemUnitParams& AParams,
                                                const TItemUnit& AUnit) {
  TResponseRec result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kItemUnits,
        codec.EncodeItemUnitPostAsJSON(endpoint::kItemUnits, AParams, AUnit));
    GetResponseRec(codec, reply, result, TReplyIDAs::Text);
  } catch (const std::exception&) {
    LogErrorLine("Post ItemUnits Error!");
  }
  return result;
}

}  // namespace tidora
