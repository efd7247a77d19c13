// The inventory operations.

#include "backoffice/ProcessNrvInventory.h"

#include <exception>
#include <string>

#include "server/ApiNrvBase.h"

namespace tidora {
namespace {

constexpr std::string_view kItems = "Items";
constexpr std::string_view kItemUnits = "ItemUnits";
constexpr std::string_view kItemMainGroups = "ItemMainGroups";
constexpr std::string_view kItemSubGroups = "ItemSubGroups";

}  // namespace

TResponse TProcessNrvInventory::GetItems(const TItemParams& AParams, TItemList& AItems) {
  TResponse result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          kItems,
                                          codec.EncodeItemsRequest(kItems, AParams));
    try {
      codec.ConvertJsonToItemList(reply, AItems, result);
    } catch (const EJsonError& e) {
      result.AddResponse(400, kItems, e.what());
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
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          kItemUnits,
                                          codec.EncodeItemUnitRequest(kItemUnits, AParams));
    codec.ConvertJsonToItemUnitList(kItemUnits, reply, AUnits, result);
  } catch (const std::exception&) {
    LogErrorLine("GetItems Error!");
  }
  return result;
}

TResponseRec TProcessNrvInventory::PostItem(const TItemParams& AParams, const TItemRec& AItem) {
  TResponseRec result;
  try {
    const TApiInventory codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                          kItems,
                                          codec.EncodeItemPostAsJson(kItems, AParams, AItem));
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
        kItemMainGroups,
        codec.EncodeItemMainGroupPostAsJson(kItemMainGroups, AParams, AGroup));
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
        kItemSubGroups,
        codec.EncodeItemSubGroupPostAsJson(kItemSubGroups, AParams, AGroup));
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
        kItemUnits,
        codec.EncodeItemUnitPostAsJSON(kItemUnits, AParams, AUnit));
    GetResponseRec(codec, reply, result, TReplyIDAs::Text);
  } catch (const std::exception&) {
    LogErrorLine("Post ItemUnits Error!");
  }
  return result;
}

}  // namespace tidora
