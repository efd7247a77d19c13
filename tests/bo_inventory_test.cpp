/*
 * Pins the inventory JSON codec and the calls built on it at three levels: the item list alone,
 * TApiInventory's text in both directions without a server, and TProcessNrvInventory against a
 * simulated one. Most codec checks compare whole strings, so key order, left-out keys and number
 * format are part of what is fixed. The server tests plant a reply or fault for a path, make a
 * call, then look at the returned response, the caller's list, the last recorded request and the
 * logged error lines. FullItem is the shared sample, and its values reappear as literals in the
 * expected JSON.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backoffice/ApiNrvInventory.h"
#include "backoffice/ProcessNrvInventory.h"
#include "common/DateTime.h"
#include "entity/Inventory.h"
#include "server/ProcessLog.h"
#include "server/RestConnector.h"
#include "simulator/SimServer.h"
#include "tests/support/Entries.h"
#include "tests/support/StandIn.h"
#include "tests/support/Token.h"

namespace tidora {
namespace {

using test_support::EntriesOf;
using test_support::MakeToken;
using test_support::TEntry;
using test_support::TStandInTest;

// The amount is given as text, so no binary floating-point literal takes part: "7.6" here must
// come out as exactly 7.6 in the bodies below. The optional result fits the record's price fields
// directly.
std::optional<TCurrency> Money(const char* AText) {
  return TCurrency::FromString(AText);
}

// Leaves the other fields unset, which matters when the record is encoded: Item(3, "Skrúvur") is
// written with two keys and no nulls.
TItemRec Item(std::int32_t AID, const char* AName) {
  TItemRec item;
  item.ItemID = AID;
  item.ItemName = AName;
  return item;
}

// Changing a value here means changing the literal JSON in the post, decoder and reply tests as
// well. ClosedForDiscount is set to false rather than left unset, so the reply test can tell a
// written false from a missing key.
TItemRec FullItem() {
  TItemRec item;
  item.ItemID = 503;
  item.InternalItemNo = "KAB-315";
  item.BarCode_ = "5709876543210";
  item.ItemName = "Kabal 3x1,5 mm²";
  item.NetPrice = Money("7.6");
  item.CostPrice = Money("5.25");
  item.SalesPrice = Money("9.5");
  item.UnitID = "m";
  item.UnitTypeID_ = std::int16_t{2};
  item.VatCode = "H";
  item.VatTariff_ = Money("0.25");
  item.MainGroup = 10;
  item.SubGroup = 101;
  item.NegativQty = true;
  item.ClosedForDiscount = false;
  item.Status = 1;
  item.DataAreaID = std::int16_t{1};
  return item;
}

// Returns the IDs in the map's ascending order, not in the order of arrival: a reply with 503 and
// then 501 gives {501, 503}. Expected vectors must therefore be sorted.
std::vector<std::int32_t> IDs(const TItemList& AList) {
  std::vector<std::int32_t> ids;
  for (const auto& [id, item] : AList.ItemList()) ids.push_back(id);
  return ids;
}

// A second item with ID 7 replaces the first instead of adding a row. The refused record comes
// before the size check, so that check also shows that a failed AddItem leaves the list as it was.
TEST(InventoryRecords, ItemListKeepsTheLastItemOfAnIDAndRefusesOneWithout) {
  TItemList list;
  list.AddItem(Item(7, "first"));
  list.AddItem(Item(7, "second"));
  EXPECT_THROW(list.AddItem(TItemRec()), std::invalid_argument);
  ASSERT_EQ(list.ItemList().size(), 1u);
  EXPECT_EQ(list.ItemList().at(7).ItemName, "second");
}

// ---- Request and post bodies -------------------------------------------------------------------

TEST(InventoryCodec, RequestAndPostBodiesAreExact) {
  // The token "T" opens each non-empty body below as its first key.
  const TApiInventory codec(MakeToken("T"));
  // The data area is set before the item, yet the expected body has ItemID first: the encoder
  // fixes the order of the conditions, not the order of the SetValue calls.
  TItemParams idAndArea;
  idAndArea.DataAreaID.SetValue(std::int16_t{1}, "=");
  idAndArea.ItemID.SetValue(503, ">=");
  TItemParams statusAndArea;
  statusAndArea.DataAreaID.SetValue(std::int16_t{1}, "=");
  statusAndArea.Status.SetValue(1, "<>");
  TItemParams emptyText;  // an empty text value goes as "" here, as null in the unit request
  emptyText.InternalItemID.SetIsNull("like");
  emptyText.BarCode.SetValue(std::string("5709876543210"), "=");
  // The keys differ from the field names: UnitID goes out as "ID" and ExtUnitID as "ExtID".
  TItemUnitParams unitParams;
  unitParams.UnitID.SetIsNull("=");
  unitParams.ExtUnitID.SetValue(4, "=");

  TItemParams postParams;
  postParams.InternalItemID.SetValue(std::string("KAB-315"), "=");
  postParams.ItemID.SetValue(503, "=");  // not sent with the post
  // An unset field loses its whole key instead of being sent as null, so in the expected body
  // NetPrice follows directly after InternalItemNo.
  TItemRec nameless = FullItem();
  nameless.ItemName.reset();
  TItemUnitParams unitKey;
  unitKey.UnitID.SetValue(std::string("m"), "=");
  // The post carries four of these six values: "Longd" and one of the two 1s have no key in the
  // expected body.
  TItemUnit unit{"m", "metur", std::int16_t{1}, std::int16_t{1}, "Longd", 12};
  TItemMainGroupParams mainNull;
  mainNull.ID.SetIsNull("=");  // the main group writes a plain 0, the sub group null
  TItemSubGroupParams subNull;
  subNull.ID.SetIsNull("=");
  subNull.MainGrpID.SetValue(10, "=");  // never sent
  // Only the ID, the name and, for a sub group, the main group's ID are posted. The account "3010"
  // and the two values after it must not show up in the bodies.
  TItemMainGroup mainGroup{10, "Kabal", "3010", 2, std::int16_t{1}};
  TItemSubGroup subGroup{101, "Kabal 3-leiðara", 10, "3010", 2, std::int16_t{1}};

  // Body is computed while the table is being built, so an encoder that throws ends the test
  // before the first comparison. Name identifies the failing row, since the bodies look much
  // alike.
  struct Case {
    const char* Name;
    std::string Body;
    const char* Expected;
  };
  // The shape under the inner "Items" differs by record: item and unit posts hold one object,
  // group posts an array around one object, so an empty group gives [{}]. A unit post without its
  // key yields an empty string, not a body with empty "Params". FullItem also sets UnitTypeID_,
  // VatTariff_, NegativQty, ClosedForDiscount and DataAreaID, which the item post leaves out.
  const Case kCases[] = {
      {"no condition",
       codec.EncodeItemsRequest("Items", {}),
       R"({"Token":"T","Request":{"Items":{"Params":[]}}})"},
      {"item, then data area",
       codec.EncodeItemsRequest("Items", idAndArea),
       R"({"Token":"T","Request":{"Items":{"Params":[{"ItemID":503,"SQLOperator":">="},)"
       R"({"DataAreaID":1,"SQLOperator":"="}]}}})"},
      {"status before data area",
       codec.EncodeItemsRequest("Items", statusAndArea),
       R"({"Token":"T","Request":{"Items":{"Params":[{"Status":1,"SQLOperator":"<>"},)"
       R"({"DataAreaID":1,"SQLOperator":"="}]}}})"},
      {"texts plain",
       codec.EncodeItemsRequest("Items", emptyText),
       R"({"Token":"T","Request":{"Items":{"Params":[{"InternalItemNo":"","SQLOperator":"like"},)"
       R"({"Barcode":"5709876543210","SQLOperator":"="}]}}})"},
      {"units",
       codec.EncodeItemUnitRequest("ItemUnits", unitParams),
       R"({"Token":"T","Request":{"ItemUnits":{"Params":[{"ID":null,"SQLOperator":"="},)"
       R"({"ExtID":4,"SQLOperator":"="}]}}})"},
      {"item post",
       codec.EncodeItemPostAsJson("Items", postParams, FullItem()),
       R"({"Token":"T","Post":{"Items":{"Params":[{"InternalItemNo":"KAB-315","SQLOperator":"="}],)"
       R"("Items":{"ItemID":503,"InternalItemNo":"KAB-315","ItemName":"Kabal 3x1,5 mm²","NetPrice":7.6,)"
       R"("CostPrice":5.25,"SalesPrice":9.5,"UnitID":"m","VatCode":"H","MainGroup":10,"SubGroup":101,)"
       R"("Status":1,"Barcode":"5709876543210"}}}})"},
      {"item post without a name or conditions",
       codec.EncodeItemPostAsJson("Items", {}, nameless),
       R"({"Token":"T","Post":{"Items":{"Params":[],)"
       R"("Items":{"ItemID":503,"InternalItemNo":"KAB-315","NetPrice":7.6,)"
       R"("CostPrice":5.25,"SalesPrice":9.5,"UnitID":"m","VatCode":"H","MainGroup":10,"SubGroup":101,)"
       R"("Status":1,"Barcode":"5709876543210"}}}})"},
      {"unit post",
       codec.EncodeItemUnitPostAsJSON("ItemUnits", unitKey, unit),
       R"({"Token":"T","Post":{"ItemUnits":{"Params":[{"ID":"m","SQLOperator":"="}],)"
       R"("Items":{"ID":"m","ExtID":12,"Description":"metur","UnitType":1}}}})"},
      {"unit post without its key", codec.EncodeItemUnitPostAsJSON("ItemUnits", {}, unit), ""},
      {"main group post",
       codec.EncodeItemMainGroupPostAsJson("ItemMainGroups", mainNull, mainGroup),
       R"({"Token":"T","Post":{"ItemMainGroups":{"Params":[{"ID":0,"SQLOperator":"="}],)"
       R"("Items":[{"ID":10,"Name":"Kabal"}]}}})"},
      {"main group post without conditions",
       codec.EncodeItemMainGroupPostAsJson("ItemMainGroups", {}, {}),
       R"({"Token":"T","Post":{"ItemMainGroups":{"Params":[],"Items":[{}]}}})"},
      {"sub group post",
       codec.EncodeItemSubGroupPostAsJson("ItemSubGroups", subNull, subGroup),
       R"({"Token":"T","Post":{"ItemSubGroups":{"Params":[{"ID":null,"SQLOperator":"="}],)"
       R"("Items":[{"ID":101,"MainGrpID":10,"Name":"Kabal 3-leiðara"}]}}})"},
  };
  for (const Case& c : kCases) EXPECT_EQ(c.Body, c.Expected) << c.Name;
}

// ---- Reply decoders ----------------------------------------------------------------------------

TEST(InventoryCodec, ItemDecoderStoresByIDAndStopsOnAFailedStatus) {
  const TApiInventory codec(MakeToken("T"));
  // This is the connector's own constant reply, so the decoder is tried on the very text that
  // stands for a failed call. The server test further down expects the same 503 entry after a
  // fault.
  const std::string unavailable(TApiNorvaneRestConnector::kServiceUnavailableReply);
  struct Case {
    std::string Reply;
    std::vector<TEntry> Entries;
    std::vector<std::int32_t> IDs;  // the list starts with item 1
  };
  // Three ways of getting no items are told apart by the entries: unreadable text gives none, a
  // failed status gives its own entry, and an empty array gives a 400 under "Items". In the last
  // row the IDs 7, 3, 7 join the held 1 and end as {1, 3, 7}.
  const Case kCases[] = {
      {"not json", {}, {1}},
      {unavailable, {{503, "Send teldupost", "Service Unavailable"}}, {1}},
      {R"({"Result":{"Items":{"Items":[]}}})", {{400, "Items", "Empty Array"}}, {1}},
      {R"({"Result":{"Items":{"Items":[{"ItemID":7,"ItemName":"a"},{"ItemID":3},{"ItemID":7,"ItemName":"b"}]}}})",
       {{200, "", ""}},
       {1, 3, 7}},
  };
  // Each case gets a fresh list, so items from one reply cannot hide a missing item in the next.
  for (const Case& c : kCases) {
    TItemList list;
    list.AddItem(Item(1, "held"));
    const TResponse r = codec.ConvertJsonToItemList(c.Reply, list);
    EXPECT_EQ(EntriesOf(r), c.Entries) << c.Reply;
    EXPECT_EQ(IDs(list), c.IDs) << c.Reply;
    EXPECT_EQ(r.ResponseID, TValue(std::int32_t{0})) << c.Reply;
  }

  // Every key, then an item with one key: nothing carries over, the later 7 replaces the first.
  TItemList list;
  codec.ConvertJsonToItemList(
      R"({"Result":{"Items":{"Items":[{"ItemID":503,"InternalItemNo":"KAB-315","Barcode":"x","ItemName":"Kabal 3x1,5 mm²",)"
      R"("NetPrice":7.6,"CostPrice":5.25,"SalesPrice":9.5,"UnitID":"m","UnitTypeID":2,"VatCode":"H",)"
      R"("VatTariff":0.25,"MainGroup":10,"SubGroup":101,"NegativQty":true,"ClosedForDiscount":false,)"
      R"("Status":1,"DataAreaID":1},{"ItemID":504}]}}})",
      list);
  TItemRec expected = FullItem();
  expected.BarCode_.reset();  // "Barcode" is not read
  EXPECT_EQ(list.ItemList().at(503), expected);
  TItemRec onlyID;
  onlyID.ItemID = 504;
  EXPECT_EQ(list.ItemList().at(504), onlyID);

  // An item without "ItemID" ends the decoding; the items before it stay.
  TItemList partial;
  // The response is passed in by reference because a returned one would be lost with the
  // exception. Its 200 entry is already there when the second item fails, so the status alone does
  // not prove that all items were read.
  TResponse r;
  EXPECT_THROW(codec.ConvertJsonToItemList(
                   R"({"Result":{"Items":{"Items":[{"ItemID":1},{"ItemName":"x"},{"ItemID":3}]}}})",
                   partial,
                   r),
               EJsonError);
  EXPECT_EQ(IDs(partial), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(EntriesOf(r), (std::vector<TEntry>{{200, "", ""}}));
}

TEST(InventoryCodec, UnitAndGroupListsAppendAndCarryTheReplyStatus) {
  const TApiInventory codec(MakeToken("T"));
  // The row already present shows that decoding appends behind it. The five keys sent for "m" fill
  // five of the six fields and the fifth stays unset; "stk" shows that missing keys leave their
  // fields unset.
  TItemUnitList units{{"held", {}, {}, {}, {}, {}}};
  TResponseRec r = codec.ConvertJsonToItemUnitList(
      "ItemUnits",
      R"({"Result":{"ItemUnits":{"Items":[{"ID":"m","Description":"metur","UnitType":1,"ExtID":12,"DataAreaID":1},{"ID":"stk"}]}}})",
      units);
  EXPECT_EQ(r.GetResponseCode(), 200);
  EXPECT_EQ(r.ResponseID, TValue(std::int32_t{0}));
  EXPECT_EQ(units,
            (TItemUnitList{{"held", {}, {}, {}, {}, {}},
                           {"m", "metur", std::int16_t{1}, std::int16_t{1}, {}, 12},
                           {"stk", {}, {}, {}, {}, {}}}));

  // Throws is kept apart from Code because some failures are told by the code alone and others by
  // the code and an exception together.
  struct Case {
    const char* Reply;
    std::int32_t Code;
    bool Throws;
  };
  // Unreadable text and an empty array return quietly with 400. A failed status throws here,
  // whereas the item decoder returns it as an entry. In the last row 40000 is above 32767, the
  // largest value a 16-bit UnitType can hold, so the row is refused and the code becomes 400.
  const Case kCases[] = {
      {"not json", 400, false},
      {R"({"Result":{"ItemUnits":{"Items":[]}}})", 400, false},
      {R"({"Response":{"ResponseCode":503,"ResponseMessage":"Service Unavailable"}})", 503, true},
      {R"({"Result":{"Other":{"Items":[]}}})", 400, true},
      // A row that cannot be read: the reply's 200 does not stand for the list.
      {R"({"Result":{"ItemUnits":{"Items":[{"UnitType":40000}]}}})", 400, true},
  };
  for (const Case& c : kCases) {
    TItemUnitList list{{"held", {}, {}, {}, {}, {}}};
    // Declared outside the call so that the code can still be checked after a throw.
    TResponseRec result;
    if (c.Throws) {
      EXPECT_THROW(codec.ConvertJsonToItemUnitList("ItemUnits", c.Reply, list, result), EJsonError)
          << c.Reply;
    } else {
      codec.ConvertJsonToItemUnitList("ItemUnits", c.Reply, list, result);
    }
    EXPECT_EQ(result.GetResponseCode(), c.Code) << c.Reply;
    // Holds for each case, thrown or not: the held row stays and nothing is added.
    EXPECT_EQ(list.size(), 1u) << c.Reply;
  }

  // "FinAccount" is sent but not read, so "x" must not appear in the decoded group.
  TItemMainGroupList mains;
  codec.ConvertJsonToItemMainGroupList(
      "ItemMainGroups",
      R"({"Result":{"ItemMainGroups":{"Items":[{"ID":10,"Name":"Kabal","FinAccount":"x"}]}}})",
      mains);
  EXPECT_EQ(mains, (TItemMainGroupList{{10, "Kabal", {}, {}, {}}}));
  TItemSubGroupList subs;
  codec.ConvertJsonToItemSubGroupList(
      "ItemSubGroups",
      R"({"Result":{"ItemSubGroups":{"Items":[{"ID":101,"Name":"a","MainGrpID":10},{"ID":102}]}}})",
      subs);
  EXPECT_EQ(subs, (TItemSubGroupList{{101, "a", 10, {}, {}, {}}, {102, {}, {}, {}, {}, {}}}));
  // Valid JSON without a "Result" object is an error, unlike text that is not JSON at all, which
  // the unit decoder above answers with a code and no exception.
  EXPECT_THROW(codec.ConvertJsonToItemSubGroupList("ItemSubGroups", "{}", subs), EJsonError);
}

TEST(InventoryCodec, ServerHalfWritesItsRepliesAndReadsTheClientsRequests) {
  const TApiInventory codec(MakeToken("T"));
  // The items are added as 503, then 3, but written as 3, then 503, because the list is ordered by
  // ID.
  TItemList items;
  items.AddItem(FullItem());
  items.AddItem(Item(3, "Skrúvur"));
  // The barcode and VAT tariff of FullItem are not part of the reply, while a false
  // ClosedForDiscount is. The item decoder does read "VatTariff", so a list passed through both
  // halves would lose that value.
  EXPECT_EQ(
      codec.ConvertItemListToJSON(items),
      R"({"Result":{"Items":{"Items":[{"ItemID":3,"ItemName":"Skrúvur"},{"ItemID":503,"InternalItemNo":"KAB-315",)"
      R"("ItemName":"Kabal 3x1,5 mm²","NetPrice":7.6,"CostPrice":5.25,"SalesPrice":9.5,"UnitID":"m",)"
      R"("UnitTypeID":2,"VatCode":"H","MainGroup":10,"SubGroup":101,"NegativQty":true,)"
      R"("ClosedForDiscount":false,"Status":1,"DataAreaID":1}]}}})");
  // The fifth value, "x", has no key in the reply.
  EXPECT_EQ(
      codec.ConvertItemUnitListToJSON("ItemUnits",
                                      {{"m", "metur", std::int16_t{1}, std::int16_t{1}, "x", 12}}),
      R"({"Result":{"ItemUnits":{"Items":[{"ID":"m","Description":"metur","UnitType":1,"ExtID":12,"DataAreaID":1}]}}})");
  // The creation date is written as its plain number, 45000.5, not as a date text.
  TBarcodeList barcodes;
  barcodes["5709876543210"] = {503, "5709876543210", 1, TDateTime(45000.5)};
  EXPECT_EQ(
      codec.ConvertBarcodeListToJSON(barcodes),
      R"({"Result":{"Barcodes":{"Items":[{"Barcode":"5709876543210","ItemID":503,"DateCreated":45000.5,"DataAreaID":1}]}}})");
  EXPECT_EQ(
      codec.ConvertAttachedItemsToJSON({{503, 2.5, 1}}),
      R"({"Result":{"AttachedItems":{"Items":[{"ItemID":503,"AttachedItemID":503,"Qty":2.5,"DataAreaID":1}]}}})");

  // The request is written by the client half and read by the server half, so both must agree on
  // each key, such as "InternalItemNo" for InternalItemID. Renaming a key in one half only breaks
  // this round trip.
  TItemParams params;
  params.ItemID.SetValue(503, ">=");
  params.InternalItemID.SetValue(std::string("KAB"), "like");
  params.BarCode.SetValue(std::string("570"), "=");
  params.Status.SetValue(1, "<>");
  params.DataAreaID.SetValue(std::int16_t{1}, "=");
  const TItemParams read =
      codec.GetItemParamsFromJSONArray(codec.EncodeItemsRequest("Items", params));
  EXPECT_EQ(read.ItemID, params.ItemID);
  EXPECT_EQ(read.InternalItemID, params.InternalItemID);
  EXPECT_EQ(read.BarCode, params.BarCode);
  EXPECT_EQ(read.Status, params.Status);
  EXPECT_EQ(read.DataAreaID, params.DataAreaID);

  TItemUnitParams unitParams;
  unitParams.UnitID.SetValue(std::string("m"), "=");
  unitParams.ExtUnitID.SetValue(12, "=");
  const TItemUnitParams unitRead =
      codec.GetItemUnitParamsFromJSON("ItemUnits",
                                      codec.EncodeItemUnitRequest("ItemUnits", unitParams));
  EXPECT_EQ(unitRead.UnitID, unitParams.UnitID);
  EXPECT_EQ(unitRead.ExtUnitID, unitParams.ExtUnitID);
  // The group readers are given post bodies, so they must find "Params" under "Post", while the
  // item and unit readers above find it under "Request".
  TItemMainGroupParams mainParams;
  mainParams.ID.SetValue(10, "=");
  EXPECT_EQ(codec
                .GetItemMainGroupParamsFromJSON(
                    "ItemMainGroups",
                    codec.EncodeItemMainGroupPostAsJson("ItemMainGroups", mainParams, {}))
                .ID,
            mainParams.ID);
  TItemSubGroupParams subParams;
  subParams.ID.SetValue(101, "<");
  EXPECT_EQ(codec
                .GetItemSubGroupParamsFromJSON(
                    "ItemSubGroups",
                    codec.EncodeItemSubGroupPostAsJson("ItemSubGroups", subParams, {}))
                .ID,
            subParams.ID);
  // Unreadable text does not throw: the parameters come back with the item condition inactive.
  EXPECT_FALSE(codec.GetItemParamsFromJSONArray("not json").ItemID.Active());

  // The posted object comes back but for the keys the server does not read.
  TItemParams postParams;
  // The record loses fields in two ways. "Barcode" is in the body but the reader skips it; the
  // other five fields reset below are never written by the post.
  postParams.InternalItemID.SetValue(std::string("KAB-315"), "=");
  TItemRec posted = FullItem();
  posted.BarCode_.reset();
  posted.UnitTypeID_.reset();
  posted.VatTariff_.reset();
  posted.NegativQty.reset();
  posted.ClosedForDiscount.reset();
  posted.DataAreaID.reset();
  EXPECT_EQ(codec.GetPostItemFromJSON("Items",
                                      codec.EncodeItemPostAsJson("Items", postParams, FullItem())),
            posted);
  // Without the unit key the encoder would return an empty string and there would be nothing to
  // read back. The body does contain "UnitType":1, but the reader leaves it out, so only the ID,
  // description and external ID return.
  TItemUnitParams unitKey;
  unitKey.UnitID.SetValue(std::string("m"), "=");
  EXPECT_EQ(
      codec.ConvertJsonToItemUnit(
          "ItemUnits",
          codec.EncodeItemUnitPostAsJSON("ItemUnits",
                                         unitKey,
                                         {"m", "metur", std::int16_t{1}, std::int16_t{1}, {}, 12})),
      (TItemUnit{"m", "metur", {}, {}, {}, 12}));
  // The reader wants a single object under the inner "Items". An array, as the group posts send,
  // gives an empty record and no exception.
  EXPECT_EQ(codec.GetPostItemFromJSON("Items", R"({"Post":{"Items":{"Items":[{"ItemID":1}]}}})"),
            TItemRec());
}

// ---- Against the stand-in ----------------------------------------------------------------------

class TInventoryServerTest : public TStandInTest {
 protected:
  // The base set-up has to run first, because the token and the connector used here come from the
  // base fixture. FToken is kept so that the tests can build the bodies they expect.
  void SetUp() override {
    TStandInTest::SetUp();
    FToken = IssueToken("demo");
    FProcess = std::make_unique<TProcessNrvInventory>(*FConnector, FToken);
  }

  // Plants the reply that a call on this path will get. The tests plant anew before each call
  // instead of relying on how long a planted reply lasts.
  void Answer(const std::string& APath, std::string AReply) {
    FServer.SetFault(APath, TSimFault::Canned(std::move(AReply)));
  }
  // Returns a copy of the newest request on the path. At least one must have been sent there,
  // since back() on an empty container is undefined.
  const TSimRequest Last(std::string_view APath) const { return FServer.Requests(APath).back(); }
  // Filters by sender and type, so lines from the connector or the server do not disturb the
  // comparison. The log keeps growing during a test, hence the Clear calls before steps that need
  // a fresh count.
  std::vector<std::string> Errors() const {
    return FLog->Texts({.Sender = "TProcessNrvInventory", .Type = TLogMsgType::MsgError});
  }
  // The expected line depends on the FProcess object as well as on the text, so it cannot be
  // written as a plain literal.
  std::string Line(std::string_view AText) const { return AddressLine(FProcess.get(), AText); }

  // As a member of the derived fixture, FProcess is destroyed before the base's members, so it
  // does not outlive the connector it was given.
  TClientAccesToken FToken;
  std::unique_ptr<TProcessNrvInventory> FProcess;
};

TEST_F(TInventoryServerTest, GetItemsFillsTheCallersListAndReportsAnItemItCannotTake) {
  const TApiInventory codec(FToken);
  TItemParams params;
  params.ItemID.SetValue(500, ">");
  Answer("Items", R"({"Result":{"Items":{"Items":[{"ItemID":503},{"ItemID":501}]}}})");
  TItemList list;
  EXPECT_EQ(EntriesOf(FProcess->GetItems(params, list)), (std::vector<TEntry>{{200, "", ""}}));
  EXPECT_EQ(IDs(list), (std::vector<std::int32_t>{501, 503}));
  EXPECT_EQ(Last("Items").Method, "GET");
  // The body is spelled out with the issued token instead of being built by the codec, so this
  // check stands apart from the encoder.
  EXPECT_EQ(Last("Items").Body,
            "{\"Token\":\"" + FToken.GetValue() +
                R"(","Request":{"Items":{"Params":[{"ItemID":500,"SQLOperator":">"}]}}})");
  EXPECT_TRUE(Errors().empty());

  // An item without an ID: the items before it stay, the line is written, and the reply says so.
  Answer("Items", R"({"Result":{"Items":{"Items":[{"ItemID":9},{"ItemName":"no id"}]}}})");
  // The decoder's exception does not reach the caller: GetItems keeps the 200 entry already made
  // and adds a 400 with the message. The list still holds 501 and 503 from the first call, so 9
  // joins them.
  const TResponse r = FProcess->GetItems(params, list);
  // An ASSERT, because the lines below index both entries.
  ASSERT_EQ(EntriesOf(r).size(), 2u);
  EXPECT_EQ(EntriesOf(r)[0], (TEntry{200, "", ""}));
  EXPECT_EQ(EntriesOf(r)[1].Code, 400);
  EXPECT_EQ(EntriesOf(r)[1].Header, "Items");
  EXPECT_EQ(EntriesOf(r)[1].Message, R"(an item of "Items" has no "ItemID")");
  EXPECT_EQ(IDs(list), (std::vector<std::int32_t>{9, 501, 503}));

  // The connector's failure: an entry, the list untouched, no line.
  FLog->Clear();
  // The server answers 500 but the caller sees 503: the connector puts its own "Service
  // Unavailable" reply in place of what came back.
  FServer.SetFault("Items", TSimFault::WithStatus(500));
  EXPECT_EQ(EntriesOf(FProcess->GetItems(params, list)),
            (std::vector<TEntry>{{503, "Send teldupost", "Service Unavailable"}}));
  EXPECT_EQ(list.ItemList().size(), 3u);
  // Not JSON: no entry at all, so the facade takes the reply as refused.
  Answer("Items", "<html></html>");
  EXPECT_TRUE(EntriesOf(FProcess->GetItems(params, list)).empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(TInventoryServerTest, GetItemUnitsFailsWithItsLineWhenNoUnitsCome) {
  TItemUnitParams params;
  params.UnitID.SetValue(std::string("m"), "=");
  Answer("ItemUnits", R"({"Result":{"ItemUnits":{"Items":[{"ID":"m"}]}}})");
  // The same list serves all three calls, so a size still at 1 shows that neither failed fetch
  // added or removed a row.
  TItemUnitList units;
  EXPECT_EQ(FProcess->GetItemUnits(params, units).GetResponseCode(), 200);
  EXPECT_EQ(units.size(), 1u);
  EXPECT_EQ(Last("ItemUnits").Method, "GET");
  EXPECT_EQ(Last("ItemUnits").Body,
            TApiInventory(FToken).EncodeItemUnitRequest("ItemUnits", params));

  FServer.SetFault("ItemUnits", TSimFault::WithStatus(500));
  // The unit decoder throws on a failed status, but GetItemUnits returns the code instead and logs
  // an error line. GetItems logs none for the same fault.
  TResponseRec r = FProcess->GetItemUnits(params, units);
  EXPECT_EQ(r.GetResponseCode(), 503);
  EXPECT_EQ(units.size(), 1u);
  EXPECT_EQ(Errors(), std::vector<std::string>{Line("GetItems Error!")});

  // A unit that cannot be read fails the fetch, though the reply said 200.
  FLog->Clear();
  // 40000 does not fit the 16-bit unit type, so the decoder's 400 has to win over the status of
  // the reply.
  Answer("ItemUnits", R"({"Result":{"ItemUnits":{"Items":[{"ID":"kg","UnitType":40000}]}}})");
  r = FProcess->GetItemUnits(params, units);
  EXPECT_EQ(r.GetResponseCode(), 400);
  // Must stop the test on failure, since the next line dereferences the optional. Only the key
  // name is looked for there, which leaves the rest of the wording open.
  ASSERT_TRUE(r.GetResponseMessage().has_value());
  EXPECT_NE(r.GetResponseMessage()->find("UnitType"), std::string::npos) << *r.GetResponseMessage();
  EXPECT_EQ(units.size(), 1u);
  EXPECT_EQ(Errors(), std::vector<std::string>{Line("GetItems Error!")});
}

TEST_F(TInventoryServerTest, PostsReadTheirReplyAndWriteTheirOwnFailureLines) {
  const TApiInventory codec(FToken);
  TItemParams itemParams;
  itemParams.InternalItemID.SetValue(std::string("KAB-315"), "=");
  Answer("Items", R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK","ReplyID":503}})");
  TResponseRec r = FProcess->PostItem(itemParams, FullItem());
  EXPECT_EQ(r.GetResponseCode(), 200);
  EXPECT_EQ(r.ResponseID, TValue(std::int32_t{503}));  // a number here, text for the unit post
  // Posts travel as GET too; it is the "Post" object in the body that marks them.
  EXPECT_EQ(Last("Items").Method, "GET");
  EXPECT_EQ(Last("Items").Body, codec.EncodeItemPostAsJson("Items", itemParams, FullItem()));

  TItemUnit unit{"m", "metur", std::int16_t{1}, {}, {}, 12};
  Answer("ItemUnits", R"({"Response":{"ResponseCode":200,"ResponseMessage":"OK","ReplyID":17}})");
  r = FProcess->PostItemUnit({}, unit);
  EXPECT_EQ(r.ResponseID, TValue(std::string("17")));
  EXPECT_EQ(Last("ItemUnits").Method, "GET");
  EXPECT_EQ(Last("ItemUnits").Body, "");  // no key: an empty body, sent all the same

  TItemMainGroupParams mainParams;
  mainParams.ID.SetValue(10, "=");
  // A connector failure during a post comes back as a plain 503 and leaves no error line, as the
  // empty log below confirms.
  FServer.SetFault("ItemMainGroups", TSimFault::WithStatus(500));
  EXPECT_EQ(FProcess->PostItemMainGroup(mainParams, {10, "Kabal", {}, {}, {}}).GetResponseCode(),
            503);
  EXPECT_EQ(
      Last("ItemMainGroups").Body,
      codec.EncodeItemMainGroupPostAsJson("ItemMainGroups", mainParams, {10, "Kabal", {}, {}, {}}));
  EXPECT_TRUE(Errors().empty());

  // A code that is no number: each post's own line, and the record stays as it was.
  const std::string badCode = R"({"Response":{"ResponseCode":"x"}})";
  // Planting all four paths also takes the place of the 500 fault set for "ItemMainGroups" above.
  for (const char* path : {"Items", "ItemMainGroups", "ItemSubGroups", "ItemUnits"})
    Answer(path, badCode);
  TItemUnitParams unitKey;
  unitKey.UnitID.SetValue(std::string("m"), "=");
  // None of the four calls throws; each turns the unreadable code into 902 and logs one line. The
  // lines are compared in order, so these calls must stay in the same order as the list below.
  EXPECT_EQ(FProcess->PostItem({}, FullItem()).GetResponseCode(), 902);
  EXPECT_EQ(FProcess->PostItemMainGroup({}, {}).GetResponseCode(), 902);
  EXPECT_EQ(FProcess->PostItemSubGroup({}, {}).GetResponseCode(), 902);
  EXPECT_EQ(FProcess->PostItemUnit(unitKey, unit).GetResponseCode(), 902);
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{Line("Post ItemMainGroup Error!"),
                                      Line("Post ItemMainGroup Error!"),
                                      Line("Post ItemSubGroup Error!"),
                                      Line("Post ItemUnits Error!")}));
}

}  // namespace
}  // namespace tidora
