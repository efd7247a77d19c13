// The stand-in's back-office endpoints: customers and invoices, payment terms and layouts,
// inventory, company and modules, finance dimensions, mail, salary and point-of-sale settings.
// The data stays in wire form under the endpoint's own name (simulator/data/backoffice.json):
// each answer reads it with the codec's client half, as the terminal would, and writes the
// records back with the server half. A post is read with the client half too (its decoders
// take the "Post" root as well as "Result"), merged by ID and stored in the server half's form.
// A post its decoder refuses is answered 400 with the decoder's reason, and nothing of it is
// stored: the refusal comes before the data is touched.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvCompany.h"
#include "backoffice/ApiNrvCustomers.h"
#include "backoffice/ApiNrvFinance.h"
#include "backoffice/ApiNrvInventory.h"
#include "backoffice/ApiNrvMail.h"
#include "backoffice/ApiNrvPOS.h"
#include "backoffice/ApiNrvSalary.h"
#include "common/JsonHelper.h"
#include "simulator/Endpoints.h"

namespace tidora {
namespace {

// The status is 200 even for a refusal: ACode travels inside the JSON body, so a reply such as 404
// "No such invoice" still arrives as a successful HTTP exchange. AReplyID stays 0 unless a handler
// has a number to hand back, such as a new invoice's ID or a count of mails.
TSimReply Answer(std::int32_t ACode, std::string_view AMessage, std::int32_t AReplyID = 0) {
  return TSimReply{200, EncodeJSONReply(ACode, AMessage, AReplyID)};
}

// The parsed body of a post; no value for any other request.
std::optional<TJSONValue> PostOf(const TSimRequest& ARequest) {
  // A body that does not parse gives no value here and raises no error, so the handlers go on to
  // treat such a request as a read.
  std::optional<TJSONValue> body = ParseJson(ARequest.Body);
  // The key alone decides: {"Post": null} counts as a post too, and what lies under it is left to
  // the decoders to judge.
  if (!body || !body->is_object() || !body->contains("Post")) return std::nullopt;
  return body;
}

// For handlers that give the decoder the raw body and need only the yes or no. Those that also
// look inside the post keep PostOf's value, so they need not parse it again for that.
bool IsPost(const TSimRequest& ARequest) {
  return PostOf(ARequest).has_value();
}

// A post that goes no further. HandleWithToken answers it 400 with the reason, as it answers a
// decoder that throws.
class ERefusedPost : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A decoder's result refuses the post when its last entry is a failure (or it has none): the
// decoders' status entry comes first and a row that cannot be read adds its reason after it.
void RequireAccepted(const TResponse& ADecoded) {
  // Only the last entry is judged. With a success entry followed by one for a row that could not
  // be read, the last is the failure and the whole post is refused, even if other rows were read.
  const TResponse::TResponseList& entries = ADecoded.GetEntries();
  if (entries.empty()) throw ERefusedPost("the post was not understood");
  const TResponse::TIntResponseRec& last = entries.back();
  // An entry without a code is judged as kResponseUnknownError, so a missing code is not taken for
  // success by default.
  if (IsSuccessCode(last.ResponseCode.value_or(kResponseUnknownError))) return;
  const std::string header = last.MsgHeader.value_or("");
  // The text falls back from ResponseMessage to Description to an empty string. With the header
  // "Customers" and the message "bad row" the reason reads "Customers: bad row"; without a header
  // it is just "bad row".
  const std::string message = last.ResponseMessage.value_or(last.Description.value_or(""));
  throw ERefusedPost(header.empty() ? message : header + ": " + message);
}
// The overload for decoders that return a single record instead of a list of entries. Having both
// under one name lets Groups call RequireAccepted on whatever its decoder returns.
void RequireAccepted(TResponseRec ADecoded) {
  if (ADecoded.IsSuccess()) return;
  throw ERefusedPost(ADecoded.GetResponseMessage().value_or(
      ADecoded.GetDescription().value_or("the post was not understood")));
}

// The one object an item or unit post carries under "Items"; the server half's reader of it
// leaves its record empty without one, which would store or acknowledge nothing.
void RequirePostedObject(const TApiNrvBase& ACodec,
                         const TJSONValue& APost,
                         std::string_view AEndpoint) {
  // GetPostItems gives a null pointer when there is nothing to point at, so the null test has to
  // come before the type test, and again when the message is built.
  const TJSONValue* items = ACodec.GetPostItems(APost, AEndpoint);
  // An array is refused as well, even one holding a single object. For "Items": [] the reason ends
  // with "(found array)", while a post with no Items gets no such ending.
  if (items == nullptr || !items->is_object()) {
    throw ERefusedPost(
        "the post holds no object under \"" + std::string(AEndpoint) + ".Items\"" +
        (items == nullptr ? "" : " (found " + std::string(items->type_name()) + ")"));
  }
}

// The stored rows of AMember as a result reply, for the client half's decoder; AListName is the
// list's name on the wire where it differs from the endpoint's.
std::string Stored(const TApiNrvBase& ACodec,
                   const TJSONValue& AData,
                   std::string_view AMember,
                   std::string_view AListName = {}) {
  // A member that is missing or is not an array is read as an empty list, so an endpoint without
  // demo data answers with an empty list instead of failing. The rows are copied, which leaves
  // AData as it was while the decoder works on the text.
  const auto it = AData.find(AMember);
  TJSONValue rows = (it != AData.end() && it->is_array()) ? *it : TJSONValue::array();
  // AMember picks the rows in the data and AListName names them in the reply. They differ only for
  // the salary agreements, so the other callers leave AListName out.
  return ACodec.EncodeJSONResult(AListName.empty() ? AMember : AListName, std::move(rows));
}

// The Items of a result reply the server half wrote, stored as the rows of AMember.
void Store(TJSONValue& AData, std::string_view AMember, std::string_view AReply) {
  // Replaces the whole member, so the reply must hold the complete merged list and not just the
  // posted records. AMember is both the key in the data and the list's name under "Result", so it
  // fits only endpoints where the two are the same.
  std::optional<TJSONValue> reply = ParseJson(AReply);
  // Thrown before AData is written, so the rows stored earlier stay in place when the reply cannot
  // be parsed.
  if (!reply) throw EJsonError("the stand-in wrote no JSON for " + std::string(AMember));
  AData[std::string(AMember)] = std::move(reply.value()["Result"][std::string(AMember)]["Items"]);
}

// Passes when the condition is inactive or its value equals AValue ("=" is what the clients
// send for an ID).
// A record's value as an optional, whether it is one or a field record.
template <typename T>
const std::optional<T>& Opt(const std::optional<T>& AValue) {
  // Returns a reference to the caller's own optional, so the argument must outlive its use; Wanted
  // copies the value at once.
  return AValue;
}
// The trailing return type removes this overload for types without AsOptional(). A std::optional
// therefore goes to the overload above, and a field record comes here.
template <typename F>
auto Opt(const F& AField) -> decltype(AField.AsOptional()) {
  return AField.AsOptional();
}

// The test behind most of the filters. AValue may be an optional or a field record with
// AsOptional(); a plain number must be wrapped in an optional first, as Items does with its map
// key.
template <typename T, typename U>
bool Wanted(const TParamField<T>& AParam, const U& AValue) {
  // An active condition that carries no value passes everything, just like an inactive one, and
  // the test also guards the value() calls below.
  if (!AParam.Active() || !AParam.Value()) return true;
  const auto value = Opt(AValue);
  // A record without the value never meets an active condition. With the condition 7, a record
  // holding 7 passes, while one holding 8 or nothing is left out.
  return value.has_value() && value.value() == AParam.Value().value();
}

// Copies the passing elements in their stored order and leaves AList unchanged. TList must offer
// push_back, because the result grows through a back_inserter.
template <typename TList, typename F>
TList Only(const TList& AList, F&& APass) {
  TList result;
  std::copy_if(AList.begin(), AList.end(), std::back_inserter(result), APass);
  return result;
}

// ---- Customers, invoices, terms and layouts -------------------------------------------------

constexpr std::string_view kCustomers = "Customers";
// Each of these names does several jobs: it is the path the handler is registered under, the
// member of the server's data and, where a codec takes a name, the list's name on the wire.
// Changing one means changing the demo data and the clients with it.
constexpr std::string_view kSalesInvoice = "SalesInvoice";
constexpr std::string_view kPaymentTerms = "PaymentTerms";
constexpr std::string_view kEconomicLayouts = "EconomicLayouts";

// Reads the whole stored list first, since both branches need it: a post merges into it and a read
// filters it. The handler's reply is whatever the function given to WithData returns.
TSimReply Customers(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiCustomers codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TCustomerList stored;
    codec.CustAsJsonToCustomerList(Stored(codec, AData, kCustomers), stored);
    if (IsPost(ARequest)) {
      // A posted customer replaces the stored one of its ID; one without an ID is added.
      TCustomerList posted;
      // A refusal throws out of the WithData call before Store is reached, so the stored customers
      // stay as they were.
      RequireAccepted(codec.CustAsJsonToCustomerList(ARequest.Body, posted));
      TCustomerList merged;
      std::vector<TCustomerRec> kept;
      for (const TCustomerRec& old : stored.CustomerList()) {
        const bool replaced = std::any_of(
            posted.CustomerList().begin(),
            posted.CustomerList().end(),
            [&](const TCustomerRec& ANew) { return ANew.CustomerID() == old.CustomerID(); });
        // Only the stored customers that no posted one replaces are kept. They are added first and
        // the posted ones after them, so with 1, 2 and 3 stored, a post of 2 is merged in the
        // order 1, 3, 2.
        if (!replaced) kept.push_back(old);
      }
      merged.AddCustomers(std::move(kept));
      std::vector<TCustomerRec> added = posted.CustomerList();
      merged.AddCustomers(std::move(added));
      // The second argument is the last customer's ID that a read reports. The text written here
      // is only taken apart again by Store, which uses the rows alone, so -1 will do.
      Store(AData, kCustomers, codec.CustomerListToJSON(merged, -1));
      return Answer(kResponseSuccess, "Customers stored");
    }
    const TCustomerParams params = codec.GetCustomerParamsFromJSON(ARequest.Body);
    TCustomerList answer;
    answer.AddCustomers(Only(stored.CustomerList(), [&](const TCustomerRec& R) {
      return Wanted(params.CustomerID, R.CustomerID()) && Wanted(params.Status, R.Status());
    }));
    // The ID of the last customer in the answer, or -1 when none passed; the empty test is needed
    // because back() must not be called on an empty list. For an answer holding 3 and then 8 it is
    // 8.
    const std::int32_t last =
        answer.CustomerList().empty() ? -1 : answer.CustomerList().back().CustomerID().Value();
    return TSimReply{200, codec.CustomerListToJSON(answer, last)};
  });
}

// The stored invoices, each one element of the "SalesInvoice" rows.
TCustInvoice ReadInvoice(const TApiCustomers& ACodec, const TJSONValue& ARow) {
  // The decoder reads a reply and not a bare row, so the row is wrapped as the only element of a
  // result list first.
  TCustInvoice invoice;
  ACodec.ConvertJsonToInvoice(kSalesInvoice,
                              ACodec.EncodeJSONResult(kSalesInvoice, TJSONValue::array({ARow})),
                              invoice);
  return invoice;
}

// Works on the stored JSON rows themselves and decodes only the one it answers with. A save can
// thus swap or add one row without reading and rewriting the other invoices.
TSimReply SalesInvoice(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiCustomers codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TJSONValue& rows = AData[std::string(kSalesInvoice)];
    // Puts an empty array in place when the member is missing or of another type, so the loops and
    // push_back below can rely on an array. This happens on a read as well as on a post.
    if (!rows.is_array()) rows = TJSONValue::array();
    const auto idOf = [](const TJSONValue& ARow) {
      std::optional<std::int32_t> id;
      GetNullableFromJSON(ARow, "InvoiceID", id);
      return id;
    };
    if (const std::optional<TJSONValue> post = PostOf(ARequest)) {
      TCustInvoice posted;
      // Comes before the numbering and before any change to rows, so a refused invoice neither
      // takes a number nor alters the list.
      RequireAccepted(codec.ConvertJsonToInvoice(kSalesInvoice, &post.value(), posted));
      TCustInvoiceHeader header = posted.Header();
      std::int32_t highest = 0;
      // Rows without an InvoiceID count as 0. With 3 and 7 stored, a new invoice gets 8; with no
      // rows it gets 1.
      for (const TJSONValue& row : rows) highest = std::max(highest, idOf(row).value_or(0));
      // A new invoice gets the next number; a saved one replaces its stored form.
      if (!header.ID || header.ID.value() <= 0) header.ID = highest + 1;
      // The header was copied out, so it has to be put back with its number before the invoice is
      // encoded. Otherwise the stored row would lack the ID that the reply reports.
      posted.AddHeader(header);
      // Writes the invoice in the server's reply form and takes out the single element of its
      // list, which is the shape the rows have.
      TJSONValue object = ParseJson(codec.GetInvoiceAsJSON(kSalesInvoice, posted))
                              .value()["Result"][std::string(kSalesInvoice)]["Items"][0];
      const auto same = std::find_if(rows.begin(), rows.end(), [&](const TJSONValue& ARow) {
        return idOf(ARow) == header.ID;
      });
      // A posted number that no row holds is kept and its invoice appended: with 3 and 7 stored, a
      // post of 20 adds 20, and the next new invoice becomes 21.
      if (same != rows.end()) {
        *same = std::move(object);
      } else {
        rows.push_back(std::move(object));
      }
      // The reply's ID is how the client learns the number given to a new invoice.
      return Answer(kResponseSuccess, "Invoice stored", header.ID.value());
    }
    const TCustInvoiceParams params =
        codec.GetSalesInvoiceParamsFromJSON(kSalesInvoice, ARequest.Body);
    // Answers with the first row that passes, so a request without an active InvoiceID gets the
    // first stored invoice and not the list.
    for (const TJSONValue& row : rows) {
      if (Wanted(params.InvoiceID, idOf(row))) {
        return TSimReply{200, codec.GetInvoiceAsJSON(kSalesInvoice, ReadInvoice(codec, row))};
      }
    }
    // Also reached when there are no rows at all, whatever the request asks for.
    return Answer(404, "No such invoice");
  });
}

TSimReply PaymentTerms(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiCustomers codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TPaymentTermList stored;
    codec.ConvertJsonToPaymentTerms(kPaymentTerms, Stored(codec, AData, kPaymentTerms), stored);
    if (const std::optional<TJSONValue> post = PostOf(ARequest)) {
      TPaymentTermList posted;
      // This decoder reports with a bool and has no entries for RequireAccepted to look at, so the
      // reason is written here.
      if (!codec.ConvertJsonToPaymentTerms(kPaymentTerms, &post.value(), posted)) {
        throw ERefusedPost("the post holds no \"PaymentTerms.Items\"");
      }
      for (const TPaymentTerm& term : posted) {
        // Erasing before adding keeps one term per ID even when the post repeats an ID: the later
        // one removes the earlier. A changed term moves to the end, so 1, 2, 3 with a post of 2
        // becomes 1, 3, 2.
        std::erase_if(stored, [&](const TPaymentTerm& AOld) { return AOld.ID == term.ID; });
        stored.push_back(term);
      }
      Store(AData, kPaymentTerms, codec.ConvertPaymentTermsToJSON(kPaymentTerms, stored));
      return Answer(kResponseSuccess, "Payment terms stored");
    }
    // Conditions are read only once the request is known not to be a post; a request without an
    // active ID gets all the terms.
    const TPaymTermParam params = codec.GetPaymTermParamsFromJSON(kPaymentTerms, ARequest.Body);
    return TSimReply{
        200,
        codec.ConvertPaymentTermsToJSON(kPaymentTerms, Only(stored, [&](const TPaymentTerm& T) {
                                          return Wanted(params.ID, T.ID);
                                        }))};
  });
}

TSimReply EconomicLayouts(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiCustomers codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TEcoLayoutList stored;
    codec.ConvertJsonToEcoLayouts(kEconomicLayouts, Stored(codec, AData, kEconomicLayouts), stored);
    if (const std::optional<TJSONValue> post = PostOf(ARequest)) {
      TEcoLayoutList posted;
      // The posted layouts are decoded only to find out whether they can be read. They are not
      // merged, so a later read gives the same layouts as before.
      if (!codec.ConvertJsonToEcoLayouts(kEconomicLayouts, &post.value(), posted)) {
        throw ERefusedPost("the post holds no \"EconomicLayouts.Items\"");
      }
      return Answer(kResponseSuccess, "Layouts received");
    }
    const TEcoLayoutParam params =
        codec.GetEcoLayoutParamsFromJSON(kEconomicLayouts, ARequest.Body);
    return TSimReply{
        200,
        codec.ConvertEcoLayoutsToJSON(kEconomicLayouts, Only(stored, [&](const TEcoLayout& L) {
                                        // Both conditions have to pass, and one that is not active
                                        // passes by itself, so a request may give either, both or
                                        // neither.
                                        return Wanted(params.LayoutNumber, L.LayoutNumber) &&
                                               Wanted(params.Nrv_ReportID, L.Nrv_ReportID);
                                      }))};
  });
}

// ---- Inventory -----------------------------------------------------------------------------

constexpr std::string_view kItems = "Items";
constexpr std::string_view kItemUnits = "ItemUnits";
constexpr std::string_view kItemMainGroups = "ItemMainGroups";
constexpr std::string_view kItemSubGroups = "ItemSubGroups";

TSimReply Items(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiInventory codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TItemList stored;
    codec.ConvertJsonToItemList(Stored(codec, AData, kItems), stored);
    if (const std::optional<TJSONValue> post = PostOf(ARequest)) {
      // Has to come before the item is read and stored: the reader would hand back an empty record
      // without complaint, and that record would then go into the list.
      RequirePostedObject(codec, post.value(), kItems);
      const TItemRec posted = codec.GetPostItemFromJSON(kItems, ARequest.Body);
      stored.AddItem(posted);  // replaces the item of its ID
      Store(AData, kItems, codec.ConvertItemListToJSON(stored));
      // The reply carries the posted item's ID, or 0 when the item has none.
      return Answer(kResponseSuccess, "Item stored", posted.ItemID.value_or(0));
    }
    const TItemParams params = codec.GetItemParamsFromJSONArray(ARequest.Body);
    TItemList answer;
    for (const auto& [id, item] : stored.ItemList()) {
      // The list is walked as pairs of ID and item. The ID is wrapped in an optional because
      // Wanted cannot take a bare number.
      if (Wanted(params.ItemID, std::optional<std::int32_t>(id))) answer.AddItem(item);
    }
    return TSimReply{200, codec.ConvertItemListToJSON(answer)};
  });
}

TSimReply ItemUnits(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiInventory codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TItemUnitList stored;
    codec.ConvertJsonToItemUnitList(kItemUnits, Stored(codec, AData, kItemUnits), stored);
    if (const std::optional<TJSONValue> post = PostOf(ARequest)) {
      RequirePostedObject(codec, post.value(), kItemUnits);
      // The decoded unit is dropped and the stored units stay as they are. The call can affect the
      // reply only by throwing, which HandleWithToken turns into a 400.
      codec.ConvertJsonToItemUnit(kItemUnits, ARequest.Body);
      return Answer(kResponseSuccess, "Unit received");
    }
    const TItemUnitParams params = codec.GetItemUnitParamsFromJSON(kItemUnits, ARequest.Body);
    return TSimReply{
        200,
        codec.ConvertItemUnitListToJSON(kItemUnits, Only(stored, [&](const TItemUnit& U) {
                                          return Wanted(params.UnitID, U.UnitID);
                                        }))};
  });
}

// The group lists have no writer of the server's: their stored rows go out as they are, once
// the client half has read them.
template <typename TList, typename TDecode>
TSimReply Groups(TSimServer& AServer,
                 const TSimRequest& ARequest,
                 std::string_view AName,
                 TDecode&& ADecode) {
  // Shared by the two group endpoints. The caller names TList, since it cannot be deduced from the
  // arguments, and ADecode must take the codec, the reply text and the list, and return something
  // RequireAccepted has an overload for.
  const TApiInventory codec;
  return AServer.WithData([&](TJSONValue& AData) {
    if (IsPost(ARequest)) {
      TList posted;
      // The posted groups are checked and then dropped; the stored rows do not change.
      RequireAccepted(ADecode(codec, ARequest.Body, posted));
      return Answer(kResponseSuccess, "Group received");
    }
    const std::string reply = Stored(codec, AData, AName);
    TList groups;
    // The filled list is not used and the decoder's result is not looked at. The answer is the
    // text built above, so fields the decoder does not know still reach the client.
    ADecode(codec, reply, groups);
    return TSimReply{200, reply};
  });
}

// ---- Company, finance, point of sale ---------------------------------------------------------

constexpr std::string_view kCompany = "Company";
constexpr std::string_view kAppModules = "AppModules";
constexpr std::string_view kDimensions = "Dimensions";
constexpr std::string_view kPOSSettings = "POSSettings";

// The request has no name because nothing in it is used: there are no conditions, and a post is
// answered with the stored company like any other request.
TSimReply Company(TSimServer& AServer, const TSimRequest&) {
  const TApiNrvCompany codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TCompanyRec company;
    // The data holds the company as rows of a list, as for the other endpoints, and the decoder
    // fills one record from them.
    codec.ConvertJSONToCompanyInfo(kCompany, Stored(codec, AData, kCompany), company);
    return TSimReply{200, codec.ConvertCompanyToJSON(company)};
  });
}

// As for the company, the request is not looked at, so the full list of modules goes out each
// time.
TSimReply AppModules(TSimServer& AServer, const TSimRequest&) {
  const TApiNrvCompany codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TAppModuleList modules;
    codec.ConvertJSONToAppModules(Stored(codec, AData, kAppModules), modules);
    return TSimReply{200, codec.ConvertAppModulesToJSON(modules)};
  });
}

TSimReply Dimensions(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiFinance codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TDimensionList stored;
    codec.ConvertDimensionsAsJsonToDimensionList(kDimensions,
                                                 Stored(codec, AData, kDimensions),
                                                 stored);
    // The request's one condition is its "ID"; the server half has no reader of it.
    std::optional<std::int32_t> id;
    // A body that does not parse, or that has no conditions for this endpoint, leaves id empty,
    // and then every dimension is answered.
    if (const std::optional<TJSONValue> body = ParseJson(ARequest.Body)) {
      if (const TJSONValue* params = codec.GetParamsArray(body.value(), kDimensions)) {
        // All the elements write to the same id, so at most one ID is in force, however many
        // conditions the request lists.
        for (const TJSONValue& element : *params) GetNullableFromJSON(element, "ID", id);
      }
    }
    return TSimReply{200, codec.ConvertDimensionToJSON(Only(stored, [&](const TDimension& D) {
                       // With id 4 only dimensions whose ID is 4 pass; one without an ID compares
                       // unequal and is left out.
                       return !id || Opt(D.ID) == id;
                     }))};
  });
}

// The settings are one record, so there is nothing to filter and the request is ignored.
TSimReply POSSettings(TSimServer& AServer, const TSimRequest&) {
  const TApiPOS codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TPOSSettingsRec settings;
    codec.JsonToPOSSettings(kPOSSettings, Stored(codec, AData, kPOSSettings), settings);
    return TSimReply{200, codec.ConvertPOSSettingsToJSON(kPOSSettings, settings)};
  });
}

// ---- Mail ------------------------------------------------------------------------------------

constexpr std::string_view kMailTemplates = "MailTemplates";
constexpr std::string_view kWorkStatusMailTemplates = "WorkStatusMailTemplates";
constexpr std::string_view kEmailJobList = "EmailJobList";
constexpr std::string_view kEmailMessages = "EmailMessages";
constexpr std::string_view kSendMail = "SendMail";

TSimReply MailTemplates(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiMail codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TMailTemplateList stored;
    // The stored templates and the posted ones go through two different decoders: this one takes
    // no list name and its result is not checked, while the post's result must pass
    // RequireAccepted.
    codec.ConvertJSONToMailTemlates(Stored(codec, AData, kMailTemplates), stored);
    if (IsPost(ARequest)) {
      TMailTemplateList posted;
      RequireAccepted(codec.JSONToMailTemplates(kMailTemplates, ARequest.Body, posted));
      for (const TMailTemplate& t : posted) {
        // The same replacement as for payment terms: the old template goes, the new one is added
        // at the end, and of two posted with one ID the later stays.
        std::erase_if(stored, [&](const TMailTemplate& AOld) { return AOld.ID == t.ID; });
        stored.push_back(t);
      }
      Store(AData, kMailTemplates, codec.MailTemplatesToJSON_Get(kMailTemplates, stored));
      return Answer(kResponseSuccess, "Template stored");
    }
    const TMailTemplateParams params = codec.GetMailTemplateParamsFromJSON(ARequest.Body);
    return TSimReply{
        200,
        codec.MailTemplatesToJSON_Get(kMailTemplates, Only(stored, [&](const TMailTemplate& T) {
                                        return Wanted(params.ID, T.ID);
                                      }))};
  });
}

// Has no branch for a post: a body with a "Post" root is read for conditions like any other, and
// nothing is stored.
TSimReply WorkStatusMails(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiMail codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TWorkStatusMailList stored;
    codec.JSONToWorkStatusMailTemlates(kWorkStatusMailTemplates,
                                       Stored(codec, AData, kWorkStatusMailTemplates),
                                       stored);
    const TWorkStatusMailParams params = codec.GetWorkStatusMailParamsFromJSON(ARequest.Body);
    return TSimReply{200, codec.WorkStatusMailToJSON(Only(stored, [&](const TWorkStatusMail& M) {
                       return Wanted(params.ID, M.ID);
                     }))};
  });
}

TSimReply EmailJobs(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiMail codec;
  return AServer.WithData([&](TJSONValue& AData) {
    // Tested before the stored jobs are read, because a post is only checked and acknowledged and
    // needs none of them.
    if (IsPost(ARequest)) {
      TEmailJobList posted;
      RequireAccepted(codec.JSONToMailJobList(kEmailJobList, ARequest.Body, posted));
      return Answer(kResponseSuccess, "Jobs received");
    }
    TEmailJobList stored;
    codec.JSONToMailJobList(kEmailJobList, Stored(codec, AData, kEmailJobList), stored);
    return TSimReply{200, codec.EmailJobListToJSONReply(kEmailJobList, stored)};
  });
}

// The mail queue: posted messages are added to it, ExecuteMailQueue sends (empties) it.
TEmailMessageList LoadQueue(const TApiMail& ACodec, const TJSONValue& AData) {
  // Used by the EmailMessages endpoint and by the ExecuteMailQueue command, so both see the queue
  // through the same decoder. An endpoint without stored messages gives an empty queue.
  TEmailMessageList queue;
  ACodec.JSONToMailMsgList(kEmailMessages, Stored(ACodec, AData, kEmailMessages), queue);
  return queue;
}

TSimReply EmailMessages(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiMail codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TEmailMessageList queue = LoadQueue(codec, AData);
    if (IsPost(ARequest)) {
      TEmailMessageList posted;
      RequireAccepted(codec.JSONToMailMsgList(kEmailMessages, ARequest.Body, posted));
      // Messages are appended without comparing IDs, unlike the templates, so posting the same
      // message twice queues it twice.
      queue.insert(queue.end(), posted.begin(), posted.end());
      Store(AData, kEmailMessages, codec.MailMessgesToJSON(kEmailMessages, queue));
      // The reply's ID is the number of messages in this post, not the length of the queue: with 3
      // waiting and 2 posted it is 2.
      return Answer(kResponseSuccess, "Messages queued", static_cast<std::int32_t>(posted.size()));
    }
    return TSimReply{200, codec.MailMessgesToJSON(kEmailMessages, queue)};
  });
}

// The server is not used: the message is decoded and acknowledged at once and does not pass
// through the queue, so a later ExecuteMailQueue does not count it. Every request is decoded as a
// message, with no test for a post first.
TSimReply SendMail(TSimServer&, const TSimRequest& ARequest) {
  const TApiMail codec;
  TEmailMessageList posted;
  RequireAccepted(codec.DecodeMailMsgFromJSON(ARequest.Body, posted));
  return Answer(kResponseSuccess, "Mail sent");
}

// ---- Salary ----------------------------------------------------------------------------------

constexpr std::string_view kSalaryList = "SalaryList";
constexpr std::string_view kSalaryBalanceList = "SalaryBalanceList";
constexpr std::string_view kCurrentSalaryBalance = "CurrentSalaryBalance";
constexpr std::string_view kSalaryHolidays = "SalaryHolidays";
constexpr std::string_view kSalaryAgreements = "SalaryAgreements";
constexpr std::string_view kWorkingAgreements = "WorkingAgreements";

TSimReply SalaryList(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiSalary codec;
  return AServer.WithData([&](TJSONValue& AData) {
    if (const std::optional<TJSONValue> post = PostOf(ARequest)) {
      const TSalaryList posted = codec.DecodeSalaryListPost(kSalaryList, ARequest.Body);
      // The reader gives an empty list for a post without one.
      const TJSONValue* items = codec.GetPostItems(post.value(), kSalaryList);
      // empty() is true for null, [] and {}, so all three are refused along with missing Items.
      // The test must come before the reply, which takes its ID from the posted list's header.
      if (items == nullptr || items->empty()) throw ERefusedPost("the post holds no salary list");
      return Answer(kResponseSuccess, "Salary list received", posted.Header().ID.Value());
    }
    TSalaryLists stored;
    codec.JsonArrayToSalaryList(kSalaryList, Stored(codec, AData, kSalaryList), stored);
    // All stored lists go out; conditions in the request are not read.
    return TSimReply{200, codec.SalaryListsToJsonArray(kSalaryList, stored)};
  });
}

// The balances are read into one journal and written back from it, whatever the request holds.
TSimReply SalaryBalanceList(TSimServer& AServer, const TSimRequest&) {
  const TApiSalary codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TSalaryJournal journal;
    codec.ConvertJsonToSalaryBalanceJournal(kSalaryBalanceList,
                                            Stored(codec, AData, kSalaryBalanceList),
                                            journal);
    return TSimReply{200, codec.ConvertSalaryBalanceJournalToJSON(kSalaryBalanceList, journal)};
  });
}

TSimReply CurrentSalaryBalance(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiSalary codec;
  return AServer.WithData([&](TJSONValue& AData) {
    if (const std::optional<TJSONValue> post = PostOf(ARequest)) {
      // The post asks for the balance of its conditions and carries "Items" []: anything else
      // there must be balances.
      codec.GetSalaryBalanceParamsFromJSON(ARequest.Body, kCurrentSalaryBalance);
      const TJSONValue* items = codec.GetPostItems(post.value(), kCurrentSalaryBalance);
      // Only an empty array skips the decoder. A post with no Items, with an object there or with
      // a filled array goes through it and is refused if it cannot be read as a balance.
      if (items == nullptr || !items->is_array() || !items->empty()) {
        TCurrentSalaryBalanceRec posted;
        RequireAccepted(
            codec.ConvertJSONToCurrentSalaryBalance(kCurrentSalaryBalance, posted, ARequest.Body));
      }
      return Answer(kResponseSuccess, "Balance received");
    }
    TCurrentSalaryBalanceRec balance;
    // This decoder takes the record to fill before the text, the reverse of most of the others
    // here.
    codec.ConvertJSONToCurrentSalaryBalance(kCurrentSalaryBalance,
                                            balance,
                                            Stored(codec, AData, kCurrentSalaryBalance));
    std::string reply;
    codec.ConvertCurrentSalaryBalanceToJSON(kCurrentSalaryBalance, balance, reply);
    return TSimReply{200, reply};
  });
}

TSimReply SalaryHolidays(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiSalary codec;
  return AServer.WithData([&](TJSONValue& AData) {
    if (IsPost(ARequest)) {
      // The result is dropped and not passed to RequireAccepted, so a post is refused here only
      // when the decoder throws.
      codec.DecodeSalaryHolidaysPost(ARequest.Body);
      return Answer(kResponseSuccess, "Holidays received");
    }
    THolidayInfoList holidays;
    codec.ConvertJsonToHolidaysList(Stored(codec, AData, kSalaryHolidays), holidays);
    return TSimReply{200, codec.ConvertSalaryHolidaysToJSON(holidays)};
  });
}

// The rows lie under "SalaryAgreements" in the data but are handed to the decoder under the other
// list's name. This is the one place that gives Stored its fourth argument.
TSimReply SalaryAgreements(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiSalary codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TSalaryAgreemList stored;
    // Both agreement lists travel under the working agreements' name.
    codec.ConvertJsonToSalaryAgreemList(Stored(codec, AData, kSalaryAgreements, kWorkingAgreements),
                                        stored);
    const TSalaryAgreemParams params = codec.GetSalaryAgreemParamsFromJSON(ARequest.Body);
    TSalaryAgreemList answer;
    for (const TSalaryAgreementRec& rec : stored.SalaryAgreemList()) {
      // An agreement passes when no ID is asked for or when its own equals it. No match gives an
      // empty list and not an error code.
      if (Wanted(params.ID, std::optional<std::int32_t>(rec.ID()))) answer.Add(rec);
    }
    return TSimReply{200, codec.ConvertSalaryAgreemListToJSON(answer)};
  });
}

// Read only, like the salary agreements: a post is not told apart and changes nothing.
TSimReply WorkingAgreements(TSimServer& AServer, const TSimRequest& ARequest) {
  const TApiSalary codec;
  return AServer.WithData([&](TJSONValue& AData) {
    TWorkAgreementsList stored;
    codec.ConvertJsonToWorkAgreemList(Stored(codec, AData, kWorkingAgreements), stored);
    const TWorkAgreemParams params = codec.GetWorkAgreemParamsFromJSON(ARequest.Body);
    TWorkAgreementsList answer;
    for (const TWorkAgreemRec& rec : stored.WorkAgreemList()) {
      if (Wanted(params.WorkAgreemID, rec.WorkAgreemID)) answer.Add(rec);
    }
    return TSimReply{200, codec.ConvertWorkAgreemListToJSON(answer)};
  });
}

// ---- Registration ----------------------------------------------------------------------------

TSimReply MainGroups(TSimServer& AServer, const TSimRequest& ARequest) {
  // The lambda adds the list's name, which the decoder wants first, so that Groups can call both
  // group decoders with the same three arguments.
  return Groups<TItemMainGroupList>(
      AServer,
      ARequest,
      kItemMainGroups,
      [](const TApiInventory& C, std::string_view R, TItemMainGroupList& L) {
        return C.ConvertJsonToItemMainGroupList(kItemMainGroups, R, L);
      });
}

TSimReply SubGroups(TSimServer& AServer, const TSimRequest& ARequest) {
  return Groups<TItemSubGroupList>(
      AServer,
      ARequest,
      kItemSubGroups,
      [](const TApiInventory& C, std::string_view R, TItemSubGroupList& L) {
        return C.ConvertJsonToItemSubGroupList(kItemSubGroups, R, L);
      });
}

}  // namespace

// Each handler is reached only after the token check, so none of them looks at the token itself. A
// new endpoint needs its line here, and its handler must be a plain function of this signature,
// since HandleWithToken takes a function pointer.
void RegisterBackOfficeEndpoints(TSimServer& AServer) {
  HandleWithToken(AServer, kCustomers, &Customers);
  HandleWithToken(AServer, kSalesInvoice, &SalesInvoice);
  HandleWithToken(AServer, kPaymentTerms, &PaymentTerms);
  HandleWithToken(AServer, kEconomicLayouts, &EconomicLayouts);
  HandleWithToken(AServer, kItems, &Items);
  HandleWithToken(AServer, kItemUnits, &ItemUnits);
  HandleWithToken(AServer, kItemMainGroups, &MainGroups);
  HandleWithToken(AServer, kItemSubGroups, &SubGroups);
  HandleWithToken(AServer, kCompany, &Company);
  HandleWithToken(AServer, kAppModules, &AppModules);
  HandleWithToken(AServer, kDimensions, &Dimensions);
  HandleWithToken(AServer, kPOSSettings, &POSSettings);
  HandleWithToken(AServer, kMailTemplates, &MailTemplates);
  HandleWithToken(AServer, kWorkStatusMailTemplates, &WorkStatusMails);
  HandleWithToken(AServer, kEmailJobList, &EmailJobs);
  HandleWithToken(AServer, kEmailMessages, &EmailMessages);
  HandleWithToken(AServer, kSendMail, &SendMail);
  HandleWithToken(AServer, kSalaryList, &SalaryList);
  HandleWithToken(AServer, kSalaryBalanceList, &SalaryBalanceList);
  HandleWithToken(AServer, kCurrentSalaryBalance, &CurrentSalaryBalance);
  HandleWithToken(AServer, kSalaryHolidays, &SalaryHolidays);
  HandleWithToken(AServer, kSalaryAgreements, &SalaryAgreements);
  HandleWithToken(AServer, kWorkingAgreements, &WorkingAgreements);
}

// ---- Commands --------------------------------------------------------------------------------

std::optional<TSimReply> BackOfficeCommand(TSimServer& AServer,
                                           std::string_view ACommand,
                                           const TJSONValue& ABody) {
  // The base codec is enough here, as only GetParamsArray is needed; the mail command makes its
  // own TApiMail.
  const TApiNrvBase codec;
  // A fixed answer that looks at no data. Its entries lie in an array under "MultiResponse", a
  // different form from the single "Response" built below.
  if (ACommand == "CheckTables") {
    TJSONValue entry = TJSONValue::object();
    entry["ResponseCode"] = kResponseSuccess;
    entry["MessageHeader"] = "Tabellir";
    entry["ResponseMessage"] = "Allar tabellir eru í lagi";
    TJSONValue reply = TJSONValue::object();
    reply["ResponsId"] = 0;
    reply["MultiResponse"] = TJSONValue::array({entry});
    return TSimReply{200, DumpJson(reply)};
  }
  // Builds a reply with one information message under "Response" and "ResponseMessages". Commands
  // whose text is meant to be shown with a header use it; the others use the plain Answer.
  const auto messages = [](std::string_view AHeader, std::string_view AText) {
    TJSONValue message = TJSONValue::object();
    message["ID"] = 1;
    message["MessageHeader"] = AHeader;
    message["MessageText"] = AText;
    message["MessageType"] = "MsgInfo";
    TJSONValue response = TJSONValue::object();
    response["ResponseCode"] = kResponseSuccess;
    response["ResponseMessages"] = TJSONValue::array({message});
    TJSONValue reply = TJSONValue::object();
    reply["Response"] = std::move(response);
    return TSimReply{200, DumpJson(reply)};
  };
  // Both imports report 0 because nothing is read or stored for them.
  if (ACommand == "ImportOIOUBLInvoices") return messages("OIOUBL", "0 fakturar innlisnar");
  if (ACommand == "ImportRecomendedPrices") return messages("Prísir", "0 prísir innlisnir");
  if (ACommand == "PostCreditorInvoice") {
    std::optional<std::int32_t> id;
    if (const TJSONValue* params = codec.GetParamsArray(ABody, "Commands")) {
      for (const TJSONValue& element : *params) GetNullableFromJSON(element, "InvoiceID", id);
    }
    // A missing, zero or negative InvoiceID is refused with code 404 in the body. Any positive
    // number is accepted without being looked up, so 12 gives "Faktura 12 bókað", and no data
    // changes.
    if (!id || id.value() <= 0) return Answer(404, "No such creditor invoice");
    return messages("Kreditorfaktura", "Faktura " + std::to_string(id.value()) + " bókað");
  }
  if (ACommand == "ExecuteMailQueue") {
    return AServer.WithData([&](TJSONValue& AData) {
      const TApiMail mail;
      // The messages have to be counted before the queue is emptied on the next line. With 3
      // queued the text is "3 mails sent" and the reply's ID is 3; run again at once, the command
      // reports 0.
      const std::size_t sent = LoadQueue(mail, AData).size();
      // Written straight into the data as an empty array, which is what Stored expects to find, so
      // there is no need to encode an empty list and take it apart through Store.
      AData[std::string(kEmailMessages)] = TJSONValue::array();
      return Answer(kResponseSuccess,
                    std::to_string(sent) + " mails sent",
                    static_cast<std::int32_t>(sent));
    });
  }
  // The salary and week-report commands start work on the server that the stand-in does not
  // model: they are acknowledged.
  static constexpr std::string_view kAcknowledged[] = {"RegisterHolidays",
                                                       "PostSalaryListToFinance",
                                                       "ExportSalarylist",
                                                       "AddSalSlipToSalarylist",
                                                       "CheckSalaryListVsSalarySlip",
                                                       "MailSalarySlip",
                                                       "AlsCalculateWeek",
                                                       "AlsCreateFVPeriod",
                                                       "SendAlsWeekReport"};
  // The names must match exactly, including upper and lower case. A command added to the list gets
  // the same plain acknowledgement, built from its own name.
  if (std::find(std::begin(kAcknowledged), std::end(kAcknowledged), ACommand) !=
      std::end(kAcknowledged)) {
    return Answer(kResponseSuccess, std::string(ACommand) + " done");
  }
  // No value is different from a refusal: it tells the caller that the command does not belong
  // here, so the caller can decide how to answer it.
  return std::nullopt;
}

}  // namespace tidora
