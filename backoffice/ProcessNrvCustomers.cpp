// The customer-side operations: customers, the sales invoice, payment terms and layouts.

#include "backoffice/ProcessNrvCustomers.h"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "common/JsonHelper.h"
#include "server/ProcessNrvWork.h"

namespace tidora {
namespace {

constexpr std::string_view kCustomers = "Customers";
constexpr std::string_view kSalesInvoice = "SalesInvoice";
constexpr std::string_view kPaymentTerms = "PaymentTerms";
constexpr std::string_view kEconomicLayouts = "EconomicLayouts";

// GetLastRecordID on the parsed reply: -1 when there is no 32-bit "LastRecord" under "Result".
std::int32_t LastRecordOf(const TJSONValue* AReply) {
  if (AReply == nullptr || !AReply->is_object()) return -1;
  const auto result = AReply->find("Result");
  if (result == AReply->end() || !result->is_object()) return -1;
  std::optional<std::int32_t> last;
  try {
    GetNullableFromJSON(*result, "LastRecord", last);
  } catch (const EJsonError&) {
    return -1;
  }
  return last.value_or(-1);
}

bool HasMember(const TJSONValue* AReply, std::string_view AName) {
  return AReply != nullptr && AReply->is_object() && AReply->contains(AName);
}

bool HasRows(const TJSONValue* AReply) {
  return HasMember(AReply, "Post") || HasMember(AReply, "Result");
}

const TJSONValue* PointerTo(const std::optional<TJSONValue>& AParsed) {
  return AParsed ? &AParsed.value() : nullptr;
}

}  // namespace

TResponse TProcessNrvCustomers::GetCustomers(const TCustomerParams& AParams,
                                             TCustomerList& ACustomers) {
  FLogger->BenchMark(ClassName(), "GetCustomers START");
  TResponse result;
  result.ResponseID = std::int32_t{-1};
  const TApiCustomers codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kCustomers, codec.EncodeCustomerRequest(kCustomers, AParams));
  const std::optional<TJSONValue> parsed = ParseJson(reply);
  result.JSONToResponse(PointerTo(parsed));
  const TResponse decoded = codec.CustAsJsonToCustomerList(PointerTo(parsed), ACustomers);
  result.ResponseID = LastRecordOf(PointerTo(parsed));
  result.MergeResponse(decoded);
  FLogger->BenchMark(ClassName(), "GetCustomers END");
  return result;
}

TResponse TProcessNrvCustomers::UpdateCustomers(const TCustomerParams& AParams,
                                                const TCustomerList& ACustomerRec) {
  const TApiCustomers codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kCustomers,
      codec.EncodeCustomerPost(kCustomers, AParams, ACustomerRec));
  TResponse result;
  result.JSONToResponse(reply);
  return result;
}

TResponseRec TProcessNrvCustomers::GetInvoice(const TCustInvoiceParams& AParams,
                                              TCustInvoice& ACustInvoice) {
  const TApiCustomers codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kSalesInvoice, codec.EncodeInvoiceRequest(kSalesInvoice, AParams));
  const std::optional<TJSONValue> parsed = ParseJson(reply);
  TResponseRec result;
  // A status reply carries no invoice: its code is the result, so a refused token reads 900
  // (and a "Response" without a message does not stop the call).
  if (!HasRows(PointerTo(parsed)) && HasMember(PointerTo(parsed), "Response")) {
    GetResponseRec(codec, reply, result);
    return result;
  }
  TResponse status = codec.ConvertJsonToInvoice(kSalesInvoice, PointerTo(parsed), ACustInvoice);
  status.GetLastResponseRec(result);
  return result;
}

TResponseRec TProcessNrvCustomers::SaveInvoice(const TCustInvoice& ACustInvoice) {
  const TApiCustomers codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kSalesInvoice,
      codec.EncodeInvoicePost(kSalesInvoice, TCustInvoiceParams(), ACustInvoice));
  TResponseRec result;
  GetResponseRec(codec, reply, result);
  return result;
}

TResponseRec TProcessNrvCustomers::GetPaymentTerms(const TPaymTermParam& APaymTermParams,
                                                   TPaymentTermList& APaymentTerms) {
  const TApiCustomers codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kPaymentTerms,
      codec.EncodePaymTermsRequest(kPaymentTerms, APaymTermParams));
  const std::optional<TJSONValue> parsed = ParseJson(reply);
  const bool found =
      codec.ConvertJsonToPaymentTerms(kPaymentTerms, PointerTo(parsed), APaymentTerms);
  TResponseRec result;
  if (found && !HasMember(PointerTo(parsed), "Response")) {
    result.SetResponseCode(kResponseSuccess);
  } else {
    GetResponseRec(codec, reply, result);  // its code, or 500 for a reply without rows
  }
  return result;
}

TResponseRec TProcessNrvCustomers::PostPaymentTerms(const TPaymentTermList& APaymentTerms) {
  const TApiCustomers codec(FAccesToken);
  const std::string reply =
      FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET, kPaymentTerms,
                                        codec.EncodePamentTermsPost(kPaymentTerms, APaymentTerms));
  TResponseRec result;
  GetResponseRec(codec, reply, result);
  return result;
}

TResponseRec TProcessNrvCustomers::GetEcoLayouts(const TEcoLayoutParam& AEcoLayoutParams,
                                                 TEcoLayoutList& AEcolayouts) {
  const TApiCustomers codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kEconomicLayouts,
      codec.EncodeEcoLayoutRequest(kEconomicLayouts, AEcoLayoutParams));
  const std::optional<TJSONValue> parsed = ParseJson(reply);
  const bool found =
      codec.ConvertJsonToEcoLayouts(kEconomicLayouts, PointerTo(parsed), AEcolayouts);
  TResponseRec result;
  if (found && !HasMember(PointerTo(parsed), "Response")) {
    result.SetResponseCode(kResponseSuccess);
  } else {
    GetResponseRec(codec, reply, result);
  }
  return result;
}

TResponseRec TProcessNrvCustomers::PostEcoLayouts(const TEcoLayoutList& AEcoLayouts,
                                                  const TClientAccesToken& /*AAccesToken*/) {
  const TApiCustomers codec(FAccesToken);
  const std::string reply = FRestConnector->SendDataToNorvane(
      TRESTRequestMethod::rmGET, kEconomicLayouts,
      codec.EncodeEcoLayoutsToPost(kEconomicLayouts, AEcoLayouts));
  TResponseRec result;
  GetResponseRec(codec, reply, result);
  return result;
}

}  // namespace tidora
