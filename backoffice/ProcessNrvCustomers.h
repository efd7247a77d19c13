#pragma once
// The process of the customer side: one exchange per operation, every one sent with GET (the
// server tells a post by the "Post" member of the body).
//
// A reply that cannot be read (a value of the wrong type) is reported, never thrown: an entry or
// a reply record with code 400 and the reason, and one error line; what was decoded before it
// stays in the caller's list or invoice.

#include <optional>
#include <string>
#include <string_view>

#include "backoffice/ApiNrvCustomers.h"
#include "common/AccessToken.h"
#include "common/Json.h"
#include "common/Response.h"
#include "entity/CustomerInvoice.h"
#include "entity/Customers.h"
#include "server/ProcessBase.h"

namespace tidora {

class TProcessNrvCustomers : public TProcessNrvBase {
 public:
  using TProcessNrvBase::TProcessNrvBase;
  std::string_view ClassName() const override { return "TProcessNrvCustomers"; }

  // The reply's status entries and the decoder's; ResponseID is the reply's "LastRecord"
  // (-1 without one). The customers are added to ACustomers, which is not emptied.
  TResponse GetCustomers(const TCustomerParams& AParams, TCustomerList& ACustomers);
  // The reply's status entries.
  TResponse UpdateCustomers(const TCustomerParams& AParams, const TCustomerList& ACustomerRec);
  // A "Response" reply gives its own code (900 for a refused token, 503 from the connector);
  // any other reply the Items status: 200 when invoice rows came, 400 when none did.
  TResponseRec GetInvoice(const TCustInvoiceParams& AParams, TCustInvoice& ACustInvoice);
  TResponseRec SaveInvoice(const TCustInvoice& ACustInvoice);
  // A "Response" reply gives its own code; a reply with an Items array (also an empty one,
  // which empties the list) 200; anything else 500. The list changes only with an Items array.
  TResponseRec GetPaymentTerms(const TPaymTermParam& APaymTermParams,
                               TPaymentTermList& APaymentTerms);
  TResponseRec PostPaymentTerms(const TPaymentTermList& APaymentTerms);
  // As GetPaymentTerms.
  TResponseRec GetEcoLayouts(const TEcoLayoutParam& AEcoLayoutParams, TEcoLayoutList& AEcolayouts);
  // AAccesToken is not used: the body carries this object's own token.
  TResponseRec PostEcoLayouts(const TEcoLayoutList& AEcoLayouts,
                              const TClientAccesToken& AAccesToken);

 private:
  // Sends the body AEncode(codec) writes to AEndPoint and has ARead(codec, reply, result) read
  // the reply into the result; a failure of either is the result's code 400 with the reason.
  template <typename FEncode, typename FRead>
  TResponseRec Exchange(std::string_view AOperation,
                        std::string_view AEndPoint,
                        FEncode&& AEncode,
                        FRead&& ARead);

  // The request or post encoder of a list and the decoder of a list that a reply with an Items
  // array replaces: the payment terms and the layouts.
  template <typename TParams>
  using TEncoder = std::string (TApiCustomers::*)(std::string_view, const TParams&) const;
  template <typename TList>
  using TReplacingDecoder = bool (TApiCustomers::*)(std::string_view,
                                                    std::string_view,
                                                    TList&,
                                                    std::optional<TJSONValue>*) const;
  // Fetches the list at AEndPoint by AParams: the body AEncode writes, the reply ADecode reads
  // into AList.
  template <typename TParams, typename TList>
  TResponseRec FetchReplacedList(std::string_view AOperation,
                                 std::string_view AEndPoint,
                                 TEncoder<TParams> AEncode,
                                 const TParams& AParams,
                                 TReplacingDecoder<TList> ADecode,
                                 TList& AList);
  // Posts AList to AEndPoint in the body AEncode writes; the reply's "Response" is the result.
  template <typename TList>
  TResponseRec PostList(std::string_view AOperation,
                        std::string_view AEndPoint,
                        TEncoder<TList> AEncode,
                        const TList& AList);
};

}  // namespace tidora
