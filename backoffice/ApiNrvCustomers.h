#pragma once
// The codec of the customer side: customers ("Customers"), one sales invoice ("SalesInvoice"),
// payment terms ("PaymentTerms") and document layouts ("EconomicLayouts"), both halves.
//
// Every post of this codec sends "Params" as the empty object {}; the "SalesInvoice" request
// sends an object too, the other requests an array of conditions. The decoders read every
// item into a fresh record. A reply value of the wrong type throws EJsonError; the records
// decoded before it stay with the caller.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/Json.h"
#include "common/Response.h"
#include "entity/CustomerInvoice.h"
#include "entity/Customers.h"
#include "server/ApiNrvBase.h"

namespace tidora {

class TApiCustomers : public TApiNrvBase {
 public:
  using TApiNrvBase::TApiNrvBase;
  std::string_view ClassName() const override { return "TApiCustomers"; }

  // ---- client half ----
  std::string EncodeCustomerRequest(std::string_view ATableName,
                                    const TCustomerParams& AParams) const;
  // AParams is not used.
  std::string EncodeCustomerPost(std::string_view ATableName,
                                 const TCustomerParams& AParams,
                                 const TCustomerList& ACustomerList) const;
  // Adds every customer of the reply to the list (which is not emptied first); the result
  // holds the Items status. ABeforeRows, when given, is handed the reply as parsed, its rows
  // left out (nullptr: not JSON, or more rows than its size allows), before the list is read.
  TResponse CustAsJsonToCustomerList(
      std::string_view AJSONString,
      TCustomerList& ACustomerList,
      const std::function<void(const TJSONValue*)>& ABeforeRows = {}) const;
  // The same on a reply the caller has parsed (nullptr: not JSON).
  TResponse CustAsJsonToCustomerList(const TJSONValue* AReply, TCustomerList& ACustomerList) const;

  std::string EncodeInvoiceRequest(std::string_view ATableName,
                                   const TCustInvoiceParams& AParams) const;
  // AParams is not used.
  std::string EncodeInvoicePost(std::string_view ATableName,
                                const TCustInvoiceParams& AParams,
                                const TCustInvoice& AInvoice) const;
  // Each invoice element of the reply replaces the header and adds its lines.
  void ConvertJsonToInvoice(std::string_view ATableName,
                            std::string_view InvoiceAsJSON,
                            TCustInvoice& AInvoice) const;
  // The same on a parsed reply; answers the Items status.
  TResponse ConvertJsonToInvoice(std::string_view ATableName,
                                 const TJSONValue* AReply,
                                 TCustInvoice& AInvoice) const;

  std::string EncodePaymTermsRequest(std::string_view ATableName,
                                     const TPaymTermParam& AParams) const;
  std::string EncodePamentTermsPost(std::string_view ATableName,
                                    const TPaymentTermList& APaymentTerms) const;
  // With an Items array (also an empty one) the list becomes the reply's terms; without one
  // it stays as it was. True when an Items array was found; AReply, when given, gets the reply
  // as parsed, its rows left out.
  bool ConvertJsonToPaymentTerms(std::string_view ATableName,
                                 std::string_view AJSONValue,
                                 TPaymentTermList& APaymentTerms,
                                 std::optional<TJSONValue>* AReply = nullptr) const;
  // The same on a parsed reply; true when an Items array was found.
  bool ConvertJsonToPaymentTerms(std::string_view ATableName,
                                 const TJSONValue* AReply,
                                 TPaymentTermList& APaymentTerms) const;

  std::string EncodeEcoLayoutRequest(std::string_view ATableName,
                                     const TEcoLayoutParam& AParams) const;
  std::string EncodeEcoLayoutsToPost(std::string_view ATableName,
                                     const TEcoLayoutList& AEcoLayouts) const;
  bool ConvertJsonToEcoLayouts(std::string_view ATableName,
                               std::string_view AJSONValue,
                               TEcoLayoutList& ALayouts,
                               std::optional<TJSONValue>* AReply = nullptr) const;
  bool ConvertJsonToEcoLayouts(std::string_view ATableName,
                               const TJSONValue* AReply,
                               TEcoLayoutList& ALayouts) const;

  // ---- server half ----
  // A request that is not JSON, or has no "Params", sets no parameter.
  TCustomerParams GetCustomerParamsFromJSON(std::string_view ARequest) const;
  TCustInvoiceParams GetSalesInvoiceParamsFromJSON(std::string_view AEndPoint,
                                                   std::string_view ARequest) const;
  TPaymTermParam GetPaymTermParamsFromJSON(std::string_view ATableName,
                                           std::string_view ARequest) const;
  TEcoLayoutParam GetEcoLayoutParamsFromJSON(std::string_view ATableName,
                                             std::string_view ARequest) const;
  std::string CustomerListToJSON(const TCustomerList& ACustomerList, std::int32_t LastRecID) const;
  std::string GetInvoiceAsJSON(std::string_view ATableName, const TCustInvoice& ACustInvoice) const;
  std::string ConvertPaymentTermsToJSON(std::string_view ATableName,
                                        const TPaymentTermList& APaymentTerms) const;
  std::string ConvertEcoLayoutsToJSON(std::string_view ATableName,
                                      const TEcoLayoutList& AEcoLayouts) const;

 private:
  // The one-element array holding the invoice object.
  TJSONValue ConvertInvoiceToJSONArray(const TCustInvoice& AInvoice) const;
};

}  // namespace tidora
