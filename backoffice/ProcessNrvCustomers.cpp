// The customer-side operations: customers, the sales invoice, payment terms and layouts.

#include "backoffice/ProcessNrvCustomers.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backoffice/Endpoints.h"
#include "backoffice/ReplyLimits.h"
#include "common/JsonHelper.h"
#include "server/ApiNrvBase.h"
#include "server/CodecSupport.h"

namespace tidora {
namespace {

// Tests for presence only, not for the member's type or content. AReply may be null, since the
// callers pass what PointerTo returns.
bool HasMember(const TJSONValue* AReply, std::string_view AName) {
  return codec::ReplyMember(AReply, AName) != nullptr;
}

// The pointer leads into the caller's optional and is valid only while that optional lives and is
// not reassigned. An empty optional gives null, whereas a text that parsed to the JSON value null
// still gives a pointer.
const TJSONValue* PointerTo(const std::optional<TJSONValue>& AParsed) {
  return AParsed ? &AParsed.value() : nullptr;
}

}  // namespace

// Each operation reports a reply it cannot read (ReportUnreadable) and never throws.

TResponse TProcessNrvCustomers::GetCustomers(const TCustomerParams& AParams,
                                             TCustomerList& ACustomers) {
  // The START and END marks pair up on failure too, because the handler swallows the exception and
  // control still reaches the END line.
  LogBenchMark("GetCustomers START");
  TResponse result;
  // Set before the guard, so a call that fails while encoding or sending has not lost the -1 that
  // stands for "no last record".
  result.ResponseID = std::int32_t{-1};
  // Declared outside the guard so that the handler can pass on the text that was received. It is
  // still empty when encoding or sending failed, and holds the whole reply when reading it failed.
  std::string reply;
  try {
    const TApiCustomers codec(FAccesToken);
    reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCustomers,
        codec.EncodeCustomerRequest(endpoint::kCustomers, AParams));
    // The reply's own entries come first, so a 900 stays among them when the list cannot be
    // read and the facade still repeats the call; a status that cannot be read adds no customer.
    result.MergeResponse(
        codec.CustAsJsonToCustomerList(reply, ACustomers, [&](const TJSONValue* AParsed) {
          // This callback runs while the argument of MergeResponse is being evaluated, so the
          // reply's entries are in result before the decoder's are merged behind them. With a
          // refused token, for example, the 900 entry is stored first and a decoder entry about
          // the list comes after it. Decoding into a local first and reading the status afterwards
          // would lose the 900 if the decoder threw.
          result.JSONToResponse(AParsed);
          // Comes after JSONToResponse, so the reply's last record has the final word over
          // anything that call put into ResponseID. If JSONToResponse throws, this line is not
          // reached.
          result.ResponseID = LastRecordOf(AParsed);
        }));
  } catch (const std::exception& e) {
    ReportUnreadable("GetCustomers", endpoint::kCustomers, reply, e, result);
  }
  LogBenchMark("GetCustomers END");
  return result;
}

TResponse TProcessNrvCustomers::UpdateCustomers(const TCustomerParams& AParams,
                                                const TCustomerList& ACustomerRec) {
  TResponse result;
  std::string reply;
  try {
    const TApiCustomers codec(FAccesToken);
    reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCustomers,
        codec.EncodeCustomerPost(endpoint::kCustomers, AParams, ACustomerRec));
    // A throw here comes after the server has answered, while a throw from the encoder comes
    // before anything is sent. Both end in the same handler, so a failure entry does not prove
    // that the update was not applied.
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    ReportUnreadable("UpdateCustomers", endpoint::kCustomers, reply, e, result);
  }
  return result;
}

TResponseRec TProcessNrvCustomers::GetInvoice(const TCustInvoiceParams& AParams,
                                              TCustInvoice& ACustInvoice) {
  TResponseRec result;
  std::string reply;
  try {
    const TApiCustomers codec(FAccesToken);
    reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kSalesInvoice,
        codec.EncodeInvoiceRequest(endpoint::kSalesInvoice, AParams),
        BackOfficeReplyLimits(endpoint::kSalesInvoice));
    // Parsed once here, and both tests and the invoice converter work on the same value. It has to
    // outlive them, because they receive only a pointer into it.
    const std::optional<TJSONValue> parsed = ParseJson(reply);
    // A status reply carries no invoice: its code is the result, so a refused token reads 900
    // (and a "Response" without a message does not stop the call).
    if (!codec::HasRowsRoot(PointerTo(parsed)) && HasMember(PointerTo(parsed), "Response")) {
      // Returns before the converter runs, so ACustInvoice keeps what the caller had in it. The
      // rows are tested first: a reply with both a rows root and a "Response" goes to the
      // converter, unlike in FetchReplacedList, where "Response" decides the result.
      GetResponseRec(codec, reply, result);
      return result;
    }
    TResponse status =
        codec.ConvertJsonToInvoice(endpoint::kSalesInvoice, PointerTo(parsed), ACustInvoice);
    // The converter reports in a TResponse that can hold several entries, but this operation
    // returns one record, so it takes the last.
    status.GetLastResponseRec(result);
  } catch (const std::exception& e) {
    // Starts from a fresh record, so fields filled before the exception do not mix with the
    // failure that ReportUnreadable writes.
    result = TResponseRec();
    ReportUnreadable("GetInvoice", reply, e, result);
  }
  return result;
}

// The posts and the two list fetches read the reply's "Response" the same way. The body is
// written inside the guard: one that cannot be encoded (an amount past what the wire can
// carry) is this operation's failure, and nothing is sent.
template <typename FEncode, typename FRead>
TResponseRec TProcessNrvCustomers::Exchange(std::string_view AOperation,
                                            std::string_view AEndPoint,
                                            FEncode&& AEncode,
                                            FRead&& ARead) {
  // The template behind the posts and the two list fetches: the callers differ only in the two
  // callbacks. AEncode runs once before the send, and ARead once after it with the same codec.
  // Neither needs a handler of its own, since an exception from either is caught here.
  TResponseRec result;
  std::string reply;
  try {
    const TApiCustomers codec(FAccesToken);
    const std::string body = AEncode(codec);
    reply = FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmGET,
                                              AEndPoint,
                                              body,
                                              BackOfficeReplyLimits(AEndPoint));
    // ARead may already have changed the caller's list when it throws. The handler resets only the
    // result, not that list.
    ARead(codec, reply, result);
  } catch (const std::exception& e) {
    result = TResponseRec();
    ReportUnreadable(AOperation, reply, e, result);
  }
  return result;
}

TResponseRec TProcessNrvCustomers::SaveInvoice(const TCustInvoice& ACustInvoice) {
  return Exchange(
      "SaveInvoice",
      endpoint::kSalesInvoice,
      [&](const TApiCustomers& ACodec) {
        // The encoder wants parameters beside the invoice; a default-constructed set is passed
        // because this operation takes none from its caller.
        return ACodec.EncodeInvoicePost(endpoint::kSalesInvoice,
                                        TCustInvoiceParams(),
                                        ACustInvoice);
      },
      [](const TApiCustomers& ACodec, const std::string& AReply, TResponseRec& AResult) {
        GetResponseRec(ACodec, AReply, AResult);
      });
}

// TList is deduced from both the encoder and the list, so a pair that does not match fails to
// compile. The template is defined in this source file, so it can be instantiated only by
// operations written here.
template <typename TList>
TResponseRec TProcessNrvCustomers::PostList(std::string_view AOperation,
                                            std::string_view AEndPoint,
                                            TEncoder<TList> AEncode,
                                            const TList& AList) {
  return Exchange(
      AOperation,
      AEndPoint,
      [&](const TApiCustomers& ACodec) { return (ACodec.*AEncode)(AEndPoint, AList); },
      [](const TApiCustomers& ACodec, const std::string& AReply, TResponseRec& AResult) {
        GetResponseRec(ACodec, AReply, AResult);
      });
}

// Success when the rows came, else the reply's status (its code, or 500 for a reply without
// rows).
template <typename TParams, typename TList>
TResponseRec TProcessNrvCustomers::FetchReplacedList(std::string_view AOperation,
                                                     std::string_view AEndPoint,
                                                     TEncoder<TParams> AEncode,
                                                     const TParams& AParams,
                                                     TReplacingDecoder<TList> ADecode,
                                                     TList& AList) {
  return Exchange(
      AOperation,
      AEndPoint,
      [&](const TApiCustomers& ACodec) { return (ACodec.*AEncode)(AEndPoint, AParams); },
      [&](const TApiCustomers& ACodec, const std::string& AReply, TResponseRec& AResult) {
        // The decoder hands its parsed reply back through this optional, so the test for
        // "Response" needs no second parse.
        std::optional<TJSONValue> parsed;
        const bool found = (ACodec.*ADecode)(AEndPoint, AReply, AList, &parsed);
        // An Items array alone is a success: an empty array gives 200 and an emptied list. A reply
        // with only a "Response" of code 900 takes the other branch and gives 900. If both are
        // present, the list has already been replaced by this point, but the result is still the
        // code from "Response".
        if (found && !HasMember(PointerTo(parsed), "Response")) {
          AResult.SetResponseCode(kResponseSuccess);
        } else {
          GetResponseRec(ACodec, AReply, AResult);
        }
      });
}

TResponseRec TProcessNrvCustomers::GetPaymentTerms(const TPaymTermParam& APaymTermParams,
                                                   TPaymentTermList& APaymentTerms) {
  // The two member pointers settle the template's types. Another list can use this path if its
  // encoder and decoder have the shapes of TEncoder and TReplacingDecoder, including the out
  // parameter for the parsed reply.
  return FetchReplacedList("GetPaymentTerms",
                           endpoint::kPaymentTerms,
                           &TApiCustomers::EncodePaymTermsRequest,
                           APaymTermParams,
                           &TApiCustomers::ConvertJsonToPaymentTerms,
                           APaymentTerms);
}

TResponseRec TProcessNrvCustomers::PostPaymentTerms(const TPaymentTermList& APaymentTerms) {
  return PostList("PostPaymentTerms",
                  endpoint::kPaymentTerms,
                  &TApiCustomers::EncodePamentTermsPost,
                  APaymentTerms);
}

TResponseRec TProcessNrvCustomers::GetEcoLayouts(const TEcoLayoutParam& AEcoLayoutParams,
                                                 TEcoLayoutList& AEcolayouts) {
  return FetchReplacedList("GetEcoLayouts",
                           endpoint::kEconomicLayouts,
                           &TApiCustomers::EncodeEcoLayoutRequest,
                           AEcoLayoutParams,
                           &TApiCustomers::ConvertJsonToEcoLayouts,
                           AEcolayouts);
}

TResponseRec TProcessNrvCustomers::PostEcoLayouts(const TEcoLayoutList& AEcoLayouts,
                                                  const TClientAccesToken& /*AAccesToken*/) {
  return PostList("PostEcoLayouts",
                  endpoint::kEconomicLayouts,
                  &TApiCustomers::EncodeEcoLayoutsToPost,
                  AEcoLayouts);
}

}  // namespace tidora
