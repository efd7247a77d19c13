// The customer-side reply decoders against their server half, each on the same input: the
// customers, the sales invoice (whose totals must not grow on a second read), the payment terms
// and the layouts. Decode -> server half -> decode gives the same records.

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "backoffice/ApiNrvCustomers.h"
#include "fuzz/FuzzSupport.h"

using namespace tidora;

TIDORA_FUZZ_TARGET(reply) {
  const TApiCustomers codec;
  fuzz::CheckServerHalfRoundTrip<TCustomerList>(
      reply,
      [&](std::string_view AText, TCustomerList& AList) {
        codec.CustAsJsonToCustomerList(AText, AList);
      },
      [&](const TCustomerList& AList) { return codec.CustomerListToJSON(AList, -1); });
  fuzz::CheckServerHalfRoundTrip<TCustInvoice>(
      reply,
      [&](std::string_view AText, TCustInvoice& AInvoice) {
        codec.ConvertJsonToInvoice("SalesInvoice", AText, AInvoice);
      },
      [&](const TCustInvoice& AInvoice) {
        return codec.GetInvoiceAsJSON("SalesInvoice", AInvoice);
      },
      [](const TCustInvoice& AInvoice) {
        return !AInvoice.InvoiceLines().empty() || !(AInvoice.Header() == TCustInvoiceHeader());
      });
  fuzz::CheckServerHalfRoundTrip<TPaymentTermList>(
      reply,
      [&](std::string_view AText, TPaymentTermList& AList) {
        codec.ConvertJsonToPaymentTerms("PaymentTerms", AText, AList);
      },
      [&](const TPaymentTermList& AList) {
        return codec.ConvertPaymentTermsToJSON("PaymentTerms", AList);
      });
  fuzz::CheckServerHalfRoundTrip<TEcoLayoutList>(
      reply,
      [&](std::string_view AText, TEcoLayoutList& AList) {
        codec.ConvertJsonToEcoLayouts("EconomicLayouts", AText, AList);
      },
      [&](const TEcoLayoutList& AList) {
        return codec.ConvertEcoLayoutsToJSON("EconomicLayouts", AList);
      });
}
