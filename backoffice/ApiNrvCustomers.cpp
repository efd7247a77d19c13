// Customers, the sales invoice, payment terms and document layouts: both halves.

#include "backoffice/ApiNrvCustomers.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "backoffice/Endpoints.h"
#include "common/FieldMap.h"
#include "common/JsonHelper.h"
#include "common/ParamField.h"
#include "server/CodecSupport.h"

namespace tidora {

// ---- Customer object ---------------------------------------------------------------------------
// The customer's fields are private; these tables are the codec's one view of them.

namespace {

// "PaymentTerms" is read as a 16-bit integer into the 32-bit field: a term outside
// -32768..32767 is a reply value of the wrong type.
void ReadPaymentTerms(const TJSONValue& AItem, std::string_view AKey, TCustomerRec& ARec) {
  // An absent key leaves this optional empty. Reading straight into a 32-bit optional would let a
  // term such as 40000 through, which the 16-bit type refuses.
  std::optional<std::int16_t> term;
  GetNullableFromJSON(AItem, AKey, term);
  // Widens without changing the value: a term of 30 reaches the setter as the 32-bit 30. An empty
  // term is passed on as std::nullopt, so the setter is called whether or not the reply held a
  // term.
  ARec.SetPaymentTerms(term ? std::optional<std::int32_t>(term.value()) : std::nullopt);
}

// Writes the 32-bit value as the record holds it. The 16-bit range is applied in ReadPaymentTerms
// alone, so the two directions do not check the same thing.
void WritePaymentTerms(TJSONValue& AObject, std::string_view AKey, const TCustomerRec& ARec) {
  AddNullablePair(AObject, AKey, ARec.PaymentTerms());
}

}  // namespace

// Stands between the two unnamed namespaces, not inside them: a pointer to a private member can
// only be formed with access to TCustomerRec, and a type in an unnamed namespace would be a
// different type from the tidora::TCustomerWire that a friend declaration can name. In a Special
// entry the first function writes and the second reads; a null one means the table does not serve
// that direction, so kReply is for decoding and kPost and kResult are for encoding.
struct TCustomerWire {
  using R = TCustomerRec;

  // The reply decoder: neither "POBox", "City" nor "Country" is read.
  static constexpr auto kReply =
      FieldTable<R>(Field("CustomerID", &R::FCustomerID),
                    Field("Email", &R::FEmail),
                    Field("ExtCustomerNo", &R::FExtCustomerNo),
                    Field("AccountNo", &R::FAccountNo),
                    Field("FirstName", &R::FFirstName),
                    Field("Surname", &R::FSurname),
                    Field("Address", &R::FAddress),
                    Field("ZipCode", &R::FZipCode),
                    Field("PhoneNo", &R::FPhoneNo),
                    Field("MobilePhone", &R::FMobilePhone),
                    Special<R>("PaymentTerms", nullptr, &ReadPaymentTerms),
                    Field("Remarks", &R::FRemarks),
                    Field("Status", &R::FStatus),
                    Field("CustomerGroup", &R::FCustomerGroup),
                    Field("DataAreaID", &R::FDataAreaID));

  // The client's post: every field but the data area.
  static constexpr auto kPost =
      FieldTable<R>(Field("CustomerID", &R::FCustomerID),
                    Field("Email", &R::FEmail),
                    Field("ExtCustomerNo", &R::FExtCustomerNo),
                    Field("AccountNo", &R::FAccountNo),
                    Field("FirstName", &R::FFirstName),
                    Field("Surname", &R::FSurname),
                    Field("Address", &R::FAddress),
                    Field("POBox", &R::FPOBox),
                    Field("ZipCode", &R::FZipCode),
                    Field("City", &R::FCity),
                    Field("Country", &R::FCountry),
                    Field("PhoneNo", &R::FPhoneNo),
                    Field("MobilePhone", &R::FMobilePhone),
                    Special<R>("PaymentTerms", &WritePaymentTerms, nullptr),
                    Field("Remarks", &R::FRemarks),
                    Field("Status", &R::FStatus),
                    Field("CustomerGroup", &R::FCustomerGroup));

  // The server's reply list element: no "ZipCode", the external number last.
  static constexpr auto kResult =
      FieldTable<R>(Field("CustomerID", &R::FCustomerID),
                    Field("Email", &R::FEmail),
                    Field("AccountNo", &R::FAccountNo),
                    Field("FirstName", &R::FFirstName),
                    Field("Surname", &R::FSurname),
                    Field("Address", &R::FAddress),
                    Field("POBox", &R::FPOBox),
                    Field("City", &R::FCity),
                    Field("Country", &R::FCountry),
                    Field("PhoneNo", &R::FPhoneNo),
                    Field("MobilePhone", &R::FMobilePhone),
                    Special<R>("PaymentTerms", &WritePaymentTerms, nullptr),
                    Field("Remarks", &R::FRemarks),
                    Field("Status", &R::FStatus),
                    Field("CustomerGroup", &R::FCustomerGroup),
                    Field("DataAreaID", &R::FDataAreaID),
                    Field("ExtCustomerNo", &R::FExtCustomerNo));
};

namespace {

using TCustomerRows =
    codec::TRowReader<TCustomerRec, std::remove_cvref_t<decltype(TCustomerWire::kReply)>>;

// The reply's customers go in as one batch, so a reply in any order is added in O(n log n); on
// a wrong value the customers read before it are still added.
TResponse ReadCustomers(const TApiNrvBase& ACodec,
                        const TJSONValue* AReply,
                        TCustomerRows& ARows,
                        TCustomerList& AList) {
  // Gives the customer list the Append member through which the row reader delivers its records.
  // The plain vectors of the other lists go to ReadInto directly, but customers have to enter
  // through AddCustomers.
  struct TBatch {
    // A reference, so the rows land in the caller's list; the adapter must not outlive this call.
    TCustomerList& List;
    // The batch is passed on as an rvalue, and the reader must not use its contents afterwards.
    void Append(std::vector<TCustomerRec>&& ABatch) { List.AddCustomers(std::move(ABatch)); }
  } batch{AList};
  TResponse result;
  // The table name is fixed to endpoint::kCustomers here, unlike the invoice, term and layout
  // decoders, which take it from their caller. ReadInto fills the status and delivers the rows in
  // the same call; a wrong value leaves by exception, so the status is then not returned.
  ARows.ReadInto(ACodec, AReply, endpoint::kCustomers, result, batch);
  return result;
}

// ---- Sales invoice -----------------------------------------------------------------------------

using THeader = TCustInvoiceHeader;
using TLine = TCustInvoiceLine;

// The setter is a template argument, so each instantiation is an ordinary function whose address
// fits the reader slot of a constexpr table. The field table can then go through THeader's setters
// instead of storing into a member, which matters because setting one amount can decide another.
template <void (THeader::*Setter)(const std::optional<TCurrency>&)>
void ReadAmount(const TJSONValue& AItem, std::string_view AKey, THeader& AHeader) {
  std::optional<TCurrency> amount;  // an absent key passes an empty value
  // The setter is called even when the key is absent. The order of the amount entries in
  // kHeaderReply is therefore the order of the setter calls, and moving an entry can change the
  // amounts that result.
  GetNullableFromJSON(AItem, AKey, amount);
  (AHeader.*Setter)(amount);
}

// The counterpart of ReadAmount: it fetches the amount through the getter named in the template
// argument, so one body serves the amount, the discount, the total and the VAT.
template <const std::optional<TCurrency>& (THeader::*Getter)() const>
void WriteAmount(TJSONValue& AObject, std::string_view AKey, const THeader& AHeader) {
  // The getter returns a reference into AHeader, used within this call only, so no amount is
  // copied on the way.
  AddNullablePair(AObject, AKey, (AHeader.*Getter)());
}

// The decoder reads the amounts through the setters in this order, so a "TotalAmount" that the
// server sends decides both the total and the amount. "CustAddress" is not read.
constexpr auto kHeaderReply = FieldTable<THeader>(
    Field("InvoiceID", &THeader::ID),
    Field("CustomerID", &THeader::CustomerID),
    Field("InvoiceDate", &THeader::InvoiceDate),
    Field("CustName", &THeader::CustName),
    Field("CustName2", &THeader::CustName2),
    Field("Zip", &THeader::Zip),
    Field("City", &THeader::City),
    Field("CreatedBy", &THeader::CreatedBy),
    Field("PaymentTerms", &THeader::PaymentTerms),
    Field("PaymentDeadline", &THeader::PaymentDeadline),
    Field("RequestedBy", &THeader::RequestedBy),
    Field("CustomersRef", &THeader::CustomersRef),
    Field("Remark", &THeader::Remark),
    Field("Status", &THeader::Status),
    Field("DataAreaID", &THeader::DataAreaID),
    Special<THeader>("Amount", nullptr, &ReadAmount<&THeader::SetAmount>),
    Special<THeader>("InvoiceDiscount", nullptr, &ReadAmount<&THeader::SetInvoiceDiscount>),
    Special<THeader>("TotalAmount", nullptr, &ReadAmount<&THeader::SetTotalAmount>),
    Special<THeader>("Vat", nullptr, &ReadAmount<&THeader::SetVat>),
    Field("AccountNo", &THeader::AccountNo_),
    Field("ExternalRelation", &THeader::ExtRelation_),
    Field("ExtDraftID", &THeader::ExtDraftID_));

// The invoice object of the post and of the server's reply; "InvoiceLines" follows.
constexpr auto kHeaderObject = FieldTable<THeader>(
    Field("InvoiceID", &THeader::ID),
    Field("InvoiceDate", &THeader::InvoiceDate),
    Field("CustomerID", &THeader::CustomerID),
    Field("CustName", &THeader::CustName),
    Field("CustName2", &THeader::CustName2),
    Field("CustAddress", &THeader::CustAddress),
    Field("Zip", &THeader::Zip),
    Field("City", &THeader::City),
    Special<THeader>("Amount", &WriteAmount<&THeader::Amount>, nullptr),
    Special<THeader>("InvoiceDiscount", &WriteAmount<&THeader::InvoiceDiscount>, nullptr),
    Special<THeader>("TotalAmount", &WriteAmount<&THeader::TotalAmount>, nullptr),
    Special<THeader>("Vat", &WriteAmount<&THeader::Vat>, nullptr),
    Field("CreatedBy", &THeader::CreatedBy),
    Field("PaymentTerms", &THeader::PaymentTerms),
    Field("PaymentDeadline", &THeader::PaymentDeadline),
    Field("RequestedBy", &THeader::RequestedBy),
    Field("CustomersRef", &THeader::CustomersRef),
    Field("Remark", &THeader::Remark),
    Field("Status", &THeader::Status),
    Field("DataAreaID", &THeader::DataAreaID),
    Field("AccountNo", &THeader::AccountNo_),
    Field("ExternalRelation", &THeader::ExtRelation_),
    Field("ExtDraftID", &THeader::ExtDraftID_));

// The amount is worked out from the line when it is written and has no field of its own in the
// tables. Its entry in kLineObject has no reader, so a decoded line gets its amount from the
// fields that were read and not from "_LineAmount".
void WriteLineAmount(TJSONValue& AObject, std::string_view AKey, const TLine& ALine) {
  AddNullablePair(AObject, AKey, ALine.GetLineAmount());
}
// Works like WriteLineAmount for the VAT: a "_VatAmount" in a reply has no influence on the
// decoded line.
void WriteVatAmount(TJSONValue& AObject, std::string_view AKey, const TLine& ALine) {
  AddNullablePair(AObject, AKey, ALine.GetVatAmount());
}

// Not read: "WeightPrUnit", "LineDateTime", "EmplID", "_ExtRelation" and the computed amounts.
constexpr auto kLineReply = FieldTable<TLine>(Field("LineID", &TLine::LineID),
                                              Field("Sorting", &TLine::LineSorting),
                                              Field("InvoiceID", &TLine::InvoiceID),
                                              Field("ItemID", &TLine::ItemID),
                                              Field("InternalItemID", &TLine::InternalItemID),
                                              Field("_Barcode", &TLine::Barcode_),
                                              Field("Qty", &TLine::Qty),
                                              Field("UnitID", &TLine::UnitID),
                                              Field("ItemName", &TLine::ItemName),
                                              Field("CostPricePrUnit", &TLine::CostPricePrUnit),
                                              Field("AmountPrUnit", &TLine::AmountPrUnit),
                                              Field("LineDiscount", &TLine::LineDiscount),
                                              Field("InvoiceDiscount", &TLine::InvoiceDiscount),
                                              Field("DiscountPercent", &TLine::DiscountPercent),
                                              Field("VatPercent", &TLine::VatPercent),
                                              Field("DataAreaID", &TLine::DataAreaID));

// The two computed amounts are always written.
constexpr auto kLineObject =
    FieldTable<TLine>(Field("LineID", &TLine::LineID),
                      Field("Sorting", &TLine::LineSorting),
                      Field("InvoiceID", &TLine::InvoiceID),
                      Field("ItemID", &TLine::ItemID),
                      Field("InternalItemID", &TLine::InternalItemID),
                      Field("_Barcode", &TLine::Barcode_),
                      Field("Qty", &TLine::Qty),
                      Field("UnitID", &TLine::UnitID),
                      Field("WeightPrUnit", &TLine::WeightPrUnit),
                      Field("AmountPrUnit", &TLine::AmountPrUnit),
                      Field("LineDateTime", &TLine::LineDateTime),
                      Field("EmplID", &TLine::EmplID),
                      Field("ItemName", &TLine::ItemName),
                      Field("LineDiscount", &TLine::LineDiscount),
                      Field("InvoiceDiscount", &TLine::InvoiceDiscount),
                      Field("DiscountPercent", &TLine::DiscountPercent),
                      Field("VatPercent", &TLine::VatPercent),
                      Field("CostPricePrUnit", &TLine::CostPricePrUnit),
                      Special<TLine>("_LineAmount", &WriteLineAmount, nullptr),
                      Special<TLine>("_VatAmount", &WriteVatAmount, nullptr),
                      Field("DataAreaID", &TLine::DataAreaID),
                      Field("_ExtRelation", &TLine::ExtRelation_));

// ---- Payment terms and layouts -----------------------------------------------------------------

constexpr auto kPaymentTerm =
    FieldTable<TPaymentTerm>(Field("ID", &TPaymentTerm::ID),
                             Field("Description", &TPaymentTerm::Description),
                             Field("DaysOfCredit", &TPaymentTerm::DaysOfCredit));

// The one layout table that knows "Self", so SelfPath_ is filled from a reply and never written by
// this codec. The keys differ from the member names: "ID" is LayoutNumber and "Name" is
// Reportname.
constexpr auto kLayoutReply = FieldTable<TEcoLayout>(Field("ID", &TEcoLayout::LayoutNumber),
                                                     Field("Name", &TEcoLayout::Reportname),
                                                     Field("ReportID", &TEcoLayout::Nrv_ReportID),
                                                     Field("Self", &TEcoLayout::SelfPath_),
                                                     Field("DataAreaID", &TEcoLayout::DataAreaID));

// Leaves out "Self": a path received with a layout is not sent back when that layout is posted.
constexpr auto kLayoutPost = FieldTable<TEcoLayout>(Field("ID", &TEcoLayout::LayoutNumber),
                                                    Field("Name", &TEcoLayout::Reportname),
                                                    Field("ReportID", &TEcoLayout::Nrv_ReportID),
                                                    Field("DataAreaID", &TEcoLayout::DataAreaID));

// The server's answer carries neither "Self" nor "DataAreaID". A client that decodes it with
// kLayoutReply finds both keys absent, so those two must not be relied on after such a reply.
constexpr auto kLayoutResult = FieldTable<TEcoLayout>(Field("ID", &TEcoLayout::LayoutNumber),
                                                      Field("Name", &TEcoLayout::Reportname),
                                                      Field("ReportID", &TEcoLayout::Nrv_ReportID));

// ---- Shared pieces -----------------------------------------------------------------------------

using codec::AddIntCondition;
using codec::AddTextCondition;
using codec::CheckedObject;
using codec::ForEachParam;
using codec::ItemArray;
using codec::ItemObject;

// Replaces AList with the rows of the reply when it has an Items array (also an empty one);
// ARows reads them from AReply's tree or took them from its parse.
template <typename TRec, typename TTable>
bool ReadReplacingList(const TApiNrvBase& ACodec,
                       std::string_view ATableName,
                       const TJSONValue* AReply,
                       codec::TRowReader<TRec, TTable>& ARows,
                       std::vector<TRec>& AList) {
  // Without a rows root only a "Response" (or nothing) is there, and it carries no rows: the
  // list is left alone without reading it, so a "Response" without a message cannot throw.
  if (!codec::HasRowsRoot(AReply)) return false;
  TResponse status;  // dropped: the process reads the reply's own status
  // On a wrong value the records read before it stay, as for every list of this codec.
  return ARows.ReadInto(ACodec, AReply, ATableName, status, AList, codec::TListUpdate::Replace)
      .has_value();
}

// The overload for a reply already parsed with its rows still in the tree. The one below takes the
// text and has one argument more. Both end in ReadReplacingList, so the rule for when the list is
// replaced stands in one place.
template <typename TRec, typename TTable>
bool DecodeReplacingList(const TApiNrvBase& ACodec,
                         std::string_view ATableName,
                         const TJSONValue* AReply,
                         const TTable& ATable,
                         std::vector<TRec>& AList) {
  // StopAtFirst gives the tree the same behaviour as ReadRowsUpToFirstFailure gives the text: rows
  // count up to the first unreadable one. With another mode here, the two overloads would treat
  // the same reply differently.
  codec::TRowReader<TRec, TTable> rows(ATable, codec::TUnreadableRows::StopAtFirst);
  return ReadReplacingList(ACodec, ATableName, AReply, rows, AList);
}

// DecodeReplacingList on a reply text, its rows read as it is parsed.
template <typename TRec, typename TTable>
bool DecodeReplacingList(const TApiNrvBase& ACodec,
                         std::string_view ATableName,
                         std::string_view AText,
                         const TTable& ATable,
                         std::vector<TRec>& AList,
                         std::optional<TJSONValue>* AReply) {
  // The reader is bound to the table before parsing because the parser feeds it. The same object
  // must then go to ReadReplacingList, since it is the one holding the rows.
  auto rows = codec::ReadRowsUpToFirstFailure<TRec>(ATable);
  // What comes back is the reply without its rows. It is empty when the text is not JSON or has
  // more rows than its size allows; ReadReplacingList then gets a null pointer and leaves the list
  // alone.
  std::optional<TJSONValue> parsed = ParseListReply(AText, ATableName, rows);
  // Has to run before the move below, because the pointer handed over points into parsed.
  const bool found =
      ReadReplacingList(ACodec, ATableName, parsed ? &parsed.value() : nullptr, rows, AList);
  // Reached only when the rows were read without an exception; after a wrong value the caller's
  // AReply still holds what it held before. A text that could not be parsed sets it to an empty
  // optional.
  if (AReply != nullptr) *AReply = std::move(parsed);
  return found;
}

}  // namespace

// ---- Customers ---------------------------------------------------------------------------------

std::string TApiCustomers::EncodeCustomerRequest(std::string_view ATableName,
                                                 const TCustomerParams& AParams) const {
  // The data area is never a condition of this request.
  TJSONValue params = TJSONValue::array();
  // These four keys are the ones GetCustomerParamsFromJSON looks for on the server side, so a key
  // must be renamed in both places. Note that the field ExtCustNo travels as "ExtCustomerNo".
  AddIntCondition(params, "CustomerID", AParams.CustomerID);
  AddTextCondition(params, "AccountNo", AParams.AccountNo);
  AddIntCondition(params, "Status", AParams.Status);
  AddTextCondition(params, "ExtCustomerNo", AParams.ExtCustNo);
  return EncodeJSONRequest(ATableName, std::move(params));
}

std::string TApiCustomers::EncodeCustomerPost(std::string_view ATableName,
                                              const TCustomerParams& /*AParams*/,
                                              const TCustomerList& ACustomerList) const {
  // The whole list goes out in one body, each record written through kPost. No condition
  // accompanies it, so the receiver has to identify a customer by the fields of the item itself.
  return EncodeJSONPost(ATableName,
                        TJSONValue::object(),
                        ItemArray(TCustomerWire::kPost, ACustomerList.CustomerList()));
}

// Decodes in two stages: the rows are collected while the text is parsed, and they enter the list
// only after the callback has seen the rest of the reply. This spares building a tree of all
// customers first. The caller can therefore look at the reply's other content while its list is
// still unchanged.
TResponse TApiCustomers::CustAsJsonToCustomerList(
    std::string_view AJSONString,
    TCustomerList& ACustomerList,
    const std::function<void(const TJSONValue*)>& ABeforeRows) const {
  auto rows = codec::ReadRowsUpToFirstFailure<TCustomerRec>(TCustomerWire::kReply);
  const std::optional<TJSONValue> reply = ParseListReply(AJSONString, endpoint::kCustomers, rows);
  // Points into reply and is valid only until this method returns, so the callback must not keep
  // the pointer.
  const TJSONValue* parsed = reply ? &reply.value() : nullptr;
  // The test is needed because the default argument is an empty std::function, and calling that
  // throws std::bad_function_call. If the callback itself throws, no customer has been added yet.
  if (ABeforeRows) ABeforeRows(parsed);
  // Also called when parsed is null, so that the result comes from the same place for every kind
  // of reply.
  return ReadCustomers(*this, parsed, rows, ACustomerList);
}

// Reads the rows out of the tree, so it needs a reply that still contains them. The reply handed
// to ABeforeRows has had its rows left out and is no substitute.
TResponse TApiCustomers::CustAsJsonToCustomerList(const TJSONValue* AReply,
                                                  TCustomerList& ACustomerList) const {
  TCustomerRows rows(TCustomerWire::kReply, codec::TUnreadableRows::StopAtFirst);
  return ReadCustomers(*this, AReply, rows, ACustomerList);
}

// ---- Sales invoice -----------------------------------------------------------------------------

std::string TApiCustomers::EncodeInvoiceRequest(std::string_view ATableName,
                                                const TCustInvoiceParams& AParams) const {
  // The one request whose "Params" is an object, and without an operator.
  TJSONValue params = TJSONValue::object();
  // An inactive parameter leaves "Params" as {}, which GetSalesInvoiceParamsFromJSON turns back
  // into an inactive InvoiceID. An active one with the value 42 gives {"InvoiceID": 42}.
  if (AParams.InvoiceID.Active()) params["InvoiceID"] = AParams.InvoiceID.AsInteger();
  return EncodeJSONRequest(ATableName, std::move(params));
}

std::string TApiCustomers::EncodeInvoicePost(std::string_view ATableName,
                                             const TCustInvoiceParams& /*AParams*/,
                                             const TCustInvoice& AInvoice) const {
  // The post and the server's answer in GetInvoiceAsJSON share this array, so a change to the
  // invoice object shows up in both directions.
  return EncodeJSONPost(ATableName, TJSONValue::object(), ConvertInvoiceToJSONArray(AInvoice));
}

// Builds the invoice as one nested item: the header's fields, with the lines inside the same
// object under "InvoiceLines". ConvertJsonToInvoice expects exactly this nesting.
TJSONValue TApiCustomers::ConvertInvoiceToJSONArray(const TCustInvoice& AInvoice) const {
  TJSONValue invoice = ItemObject(kHeaderObject, AInvoice.Header());
  invoice["InvoiceLines"] = ItemArray(kLineObject, AInvoice.InvoiceLines());
  // Items is a list even for a single invoice, because the decoder loops over its elements; a bare
  // object would not fit that loop.
  TJSONValue items = TJSONValue::array();
  items.push_back(std::move(invoice));
  return items;
}

// Parses the text into a full tree, since the lines sit inside the invoice item and cannot be
// picked up as rows during parsing. The Items status is dropped here; a caller that needs it
// parses the reply and uses the other overload.
void TApiCustomers::ConvertJsonToInvoice(std::string_view ATableName,
                                         std::string_view InvoiceAsJSON,
                                         TCustInvoice& AInvoice) const {
  const std::optional<TJSONValue> reply = ParseJson(InvoiceAsJSON);
  ConvertJsonToInvoice(ATableName, reply ? &reply.value() : nullptr, AInvoice);
}

// Takes each element in the order header, then lines, and changes AInvoice as it goes. An
// exception in the third line therefore leaves the new header and the first two lines in place.
// With two elements of 2 and 3 lines, an empty invoice ends up with the second header and all 5
// lines.
TResponse TApiCustomers::ConvertJsonToInvoice(std::string_view ATableName,
                                              const TJSONValue* AReply,
                                              TCustInvoice& AInvoice) const {
  TResponse status;
  // Will point into AReply's tree, so nothing is copied and the tree has to stay alive and
  // unchanged during the loop.
  const TJSONValue* items = nullptr;
  GetItemsFromJSON(AReply, ATableName, status, items);
  // Without an Items array the invoice is not touched, and the status is all the caller gets.
  if (items == nullptr) return status;

  // Each element replaces the header and adds its lines: the invoice is not emptied first.
  for (const TJSONValue& element : *items) {
    // Called for its check alone; the result is not needed because element is already at hand. It
    // comes first so that ReadFields and find work on an object.
    CheckedObject(element, ATableName);
    // One try per element, covering both the header's amounts and the lines added to them. Only
    // std::overflow_error is translated; an EJsonError raised inside passes through with its own
    // message.
    try {
      // Declared inside the loop so that no field of an earlier element can survive into the next
      // one.
      THeader header;
      ReadFields(kHeaderReply, element, header);
      // A header with the server's "TotalAmount" already counts its lines; only a header
      // without one is totalled from them.
      const bool serverTotals = header.TotalAmount().has_value();
      // Moved: a text of the reply may be tens of megabytes.
      AInvoice.AddHeader(std::move(header));
      // An element without the key is a header on its own: it has been added already, and the loop
      // goes on with the next element. A key that is present with null is different, since null is
      // not an array and ends the decoding with EJsonError.
      const auto lines = element.find("InvoiceLines");
      if (lines == element.end()) continue;
      if (!lines->is_array()) throw EJsonError("\"InvoiceLines\" is not a JSON array");
      // The lines are part of the invoice item, not a list of the reply: read in place.
      for (const TJSONValue& item : *lines) {
        // A fresh line for each item, for the same reason as the header; it also lets AppendLine
        // take it by move.
        TLine line;
        ReadFields(kLineReply, CheckedObject(item, "InvoiceLines"), line);
        // The choice was fixed before the header was moved away, because the moved-from object can
        // no longer be asked. With a total of 500 from the server, the lines are only appended and
        // it stays 500; AddLine would count them on top of a total that already includes them.
        if (serverTotals) {
          AInvoice.AppendLine(std::move(line));
        } else {
          AInvoice.AddLine(line);
        }
      }
    } catch (const std::overflow_error& e) {
      // Amounts that no total can hold are a reply value the invoice cannot take.
      throw EJsonError(std::string("invoice amounts out of range: ") + e.what());
    }
  }
  // Still the status that GetItemsFromJSON set: the loop reports trouble by exception and never
  // through this value.
  return status;
}

// ---- Payment terms -----------------------------------------------------------------------------

std::string TApiCustomers::EncodePaymTermsRequest(std::string_view ATableName,
                                                  const TPaymTermParam& AParams) const {
  TJSONValue params = TJSONValue::array();
  // The server reads this condition back in GetPaymTermParamsFromJSON under the same "ID" key.
  AddIntCondition(params, "ID", AParams.ID);
  return EncodeJSONRequest(ATableName, std::move(params));
}

std::string TApiCustomers::EncodePamentTermsPost(std::string_view ATableName,
                                                 const TPaymentTermList& APaymentTerms) const {
  // kPaymentTerm serves the post, the server's answer and the decoding alike, so a field added
  // there appears in all three at once. Customers and layouts have separate tables for these.
  return EncodeJSONPost(ATableName, TJSONValue::object(), ItemArray(kPaymentTerm, APaymentTerms));
}

bool TApiCustomers::ConvertJsonToPaymentTerms(std::string_view ATableName,
                                              std::string_view AJSONValue,
                                              TPaymentTermList& APaymentTerms,
                                              std::optional<TJSONValue>* AReply) const {
  // AReply may be null, in which case the parsed remainder of the reply is simply discarded.
  return DecodeReplacingList(*this, ATableName, AJSONValue, kPaymentTerm, APaymentTerms, AReply);
}

bool TApiCustomers::ConvertJsonToPaymentTerms(std::string_view ATableName,
                                              const TJSONValue* AReply,
                                              TPaymentTermList& APaymentTerms) const {
  return DecodeReplacingList(*this, ATableName, AReply, kPaymentTerm, APaymentTerms);
}

// ---- Layouts -----------------------------------------------------------------------------------

std::string TApiCustomers::EncodeEcoLayoutRequest(std::string_view ATableName,
                                                  const TEcoLayoutParam& AParams) const {
  TJSONValue params = TJSONValue::array();
  // "ID" is the layout's number and "ReportID" the report it belongs to. Each is added as a
  // condition of its own, which the server reader depends on, as it takes only one key from an
  // element.
  AddIntCondition(params, "ID", AParams.LayoutNumber);
  AddIntCondition(params, "ReportID", AParams.Nrv_ReportID);
  return EncodeJSONRequest(ATableName, std::move(params));
}

std::string TApiCustomers::EncodeEcoLayoutsToPost(std::string_view ATableName,
                                                  const TEcoLayoutList& AEcoLayouts) const {
  // Uses the post table, so the data area goes along while the path read from "Self" stays behind.
  return EncodeJSONPost(ATableName, TJSONValue::object(), ItemArray(kLayoutPost, AEcoLayouts));
}

// Follows the same rule as the payment terms: an Items array, even an empty one, replaces the
// whole list and gives true; without one the list stays as it was and the result is false. A given
// AReply receives the reply without its rows.
bool TApiCustomers::ConvertJsonToEcoLayouts(std::string_view ATableName,
                                            std::string_view AJSONValue,
                                            TEcoLayoutList& ALayouts,
                                            std::optional<TJSONValue>* AReply) const {
  return DecodeReplacingList(*this, ATableName, AJSONValue, kLayoutReply, ALayouts, AReply);
}

// For a reply whose rows are still in the tree; a null AReply leaves the list alone and gives
// false.
bool TApiCustomers::ConvertJsonToEcoLayouts(std::string_view ATableName,
                                            const TJSONValue* AReply,
                                            TEcoLayoutList& ALayouts) const {
  return DecodeReplacingList(*this, ATableName, AReply, kLayoutReply, ALayouts);
}

// ---- Server half -------------------------------------------------------------------------------

TCustomerParams TApiCustomers::GetCustomerParamsFromJSON(std::string_view ARequest) const {
  TCustomerParams result;
  // Every element is tried against all four keys, so the conditions may come in any order. This
  // relies on an element that lacks a key leaving that parameter as it was, since otherwise a
  // later condition would undo an earlier one.
  ForEachParam(*this, ARequest, endpoint::kCustomers, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "CustomerID", result.CustomerID);
    GetKeyedParamFieldFromJSON(AElement, "AccountNo", result.AccountNo);
    GetKeyedParamFieldFromJSON(AElement, "Status", result.Status);
    GetKeyedParamFieldFromJSON(AElement, "ExtCustomerNo", result.ExtCustNo);
  });
  return result;
}

TCustInvoiceParams TApiCustomers::GetSalesInvoiceParamsFromJSON(std::string_view AEndPoint,
                                                                std::string_view ARequest) const {
  // Starts out without a value and is returned like that on each early exit: text that is not
  // JSON, no "Params", or "Params" of another kind than an object.
  TCustInvoiceParams result;
  const std::optional<TJSONValue> request = ParseJson(ARequest);
  if (!request) return result;
  // The pointer leads into request, which therefore has to stay in scope until the id has been
  // read.
  const TJSONValue* params = GetRequestParams(request.value(), AEndPoint);
  // The object test is the reverse of what the other requests need: an array of conditions is
  // ignored here, as EncodeInvoiceRequest sends an object.
  if (params == nullptr || !params->is_object()) return result;
  std::optional<std::int32_t> invoiceID;
  GetNullableFromJSON(*params, "InvoiceID", invoiceID);
  // The request carries no operator, so equality is supplied here. An id of 42 becomes the
  // condition "= 42".
  result.InvoiceID.SetValue(invoiceID, "=");  // inactive when absent
  return result;
}

TPaymTermParam TApiCustomers::GetPaymTermParamsFromJSON(std::string_view ATableName,
                                                        std::string_view ARequest) const {
  TPaymTermParam result;
  // If several elements carry "ID", they are all read into the same parameter, as there is just
  // one to hold them.
  ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& AElement) {
    GetKeyedParamFieldFromJSON(AElement, "ID", result.ID);
  });
  return result;
}

TEcoLayoutParam TApiCustomers::GetEcoLayoutParamsFromJSON(std::string_view ATableName,
                                                          std::string_view ARequest) const {
  TEcoLayoutParam result;
  ForEachParam(*this, ARequest, ATableName, [&](const TJSONValue& AElement) {
    // "ID" takes precedence within one element: {"ID": 3, "ReportID": 7} sets LayoutNumber only.
    // Both parameters are set when the two keys come in separate elements, as
    // EncodeEcoLayoutRequest adds them.
    if (fieldmap::Has(AElement, "ID")) {
      GetKeyedParamFieldFromJSON(AElement, "ID", result.LayoutNumber);
    } else {
      GetKeyedParamFieldFromJSON(AElement, "ReportID", result.Nrv_ReportID);
    }
  });
  return result;
}

std::string TApiCustomers::CustomerListToJSON(const TCustomerList& ACustomerList,
                                              std::int32_t LastRecID) const {
  // LastRecID is passed on as given and is not derived from the list, so the caller has to supply
  // the value that matches the customers it sends.
  return EncodeJSONResultWithLastRecord(
      endpoint::kCustomers,
      ItemArray(TCustomerWire::kResult, ACustomerList.CustomerList()),
      LastRecID);
}

std::string TApiCustomers::GetInvoiceAsJSON(std::string_view ATableName,
                                            const TCustInvoice& ACustInvoice) const {
  // The answer includes the computed "_LineAmount" and "_VatAmount" of each line, for receivers
  // that want them; ConvertJsonToInvoice does not read them back.
  return EncodeJSONResult(ATableName, ConvertInvoiceToJSONArray(ACustInvoice));
}

std::string TApiCustomers::ConvertPaymentTermsToJSON(std::string_view ATableName,
                                                     const TPaymentTermList& APaymentTerms) const {
  return EncodeJSONResult(ATableName, ItemArray(kPaymentTerm, APaymentTerms));
}

std::string TApiCustomers::ConvertEcoLayoutsToJSON(std::string_view ATableName,
                                                   const TEcoLayoutList& AEcoLayouts) const {
  // Uses the shortest of the three layout tables: number, name and report only.
  return EncodeJSONResult(ATableName, ItemArray(kLayoutResult, AEcoLayouts));
}

}  // namespace tidora
