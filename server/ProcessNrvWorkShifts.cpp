// The shift-template, shift-employee and used-item operations of the work process, and the
// invoice command.

#include <exception>
#include <string>

#include "server/Endpoints.h"
#include "server/ProcessNrvWork.h"

namespace tidora {
namespace {

constexpr std::string_view kConvertWorkToInvoice = "ConvertWorkToInvoice";

// "[ADDRESS] <operation> ERROR!", then the reason when there is one. The reasons of the
// readers name keys and kinds, never values.
std::string FailureText(std::string_view AOperation, const std::exception* AReason) {
  std::string text(AOperation);
  text += " ERROR!";
  if (AReason != nullptr) {
    text += ' ';
    // The operation name always comes first and the reason is optional, so "PostUsedItem" with the
    // reason "bad key" gives "PostUsedItem ERROR! bad key", and a null AReason ends the text after
    // the exclamation mark.
    text += AReason->what();
  }
  return text;
}

}  // namespace

// The shared body of the three Post operations below. The caller picks the encoder by a pointer to
// a const TApiWork method, and TParams and TItem are deduced from that pointer and from the two
// arguments, which must agree. AOperation is used for the log text alone and never reaches the
// server.
template <typename TParams, typename TItem>
TResponseRec TProcessNrvWork::PostRecord(std::string_view AEndPoint,
                                         std::string (TApiWork::*AEncode)(std::string_view,
                                                                          const TParams&,
                                                                          const TItem&) const,
                                         const TParams& AParams,
                                         const TItem& AItem,
                                         std::string_view AOperation) {
  TResponseRec result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply =
        FRestConnector->SendDataToNorvane(TRESTRequestMethod::rmPOST,
                                          AEndPoint,
                                          (codec.*AEncode)(AEndPoint, AParams, AItem));
    // A server that cannot be reached does not end in the handler below: SendDataToNorvane then
    // returns its fixed service-unavailable text, and that text is read here like any other reply.
    GetResponseRec(codec, reply, result);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText(AOperation, &e));
  }
  return result;
}

// Each operation makes its codec with the token held now, so a token renewed through
// UpdateAccesToken is used by the next call on the same object.

TResponse TProcessNrvWork::FetchShiftTemplateList(const TShiftTemplateParams& AParams,
                                                  TShiftTemplateList& AShiftTemplates) {
  // Stays default-built when encoding, sending or decoding throws. The failure is then told by the
  // log line alone, with no 400 entry added as FetchWorkHeaders does, so a caller cannot read an
  // empty result as proof of success.
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kShiftTemplates,
        codec.EncodeShiftTemplatesRequest(endpoint::kShiftTemplates, AParams));
    // The decoder's whole response replaces the empty one, while the templates go straight into
    // the caller's list. The assignment happens after decoding returns, so an exception in the
    // decoder leaves result untouched.
    result =
        codec.ConvertJSONToShiftTemplateList(endpoint::kShiftTemplates, reply, AShiftTemplates);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("FetchShiftTemplateList", &e));
  }
  return result;
}

TResponseRec TProcessNrvWork::PostShiftTemplate(const TShiftTemplateParams& AParams,
                                                const TShiftTemplate& AItem) {
  return PostRecord(endpoint::kShiftTemplates,
                    &TApiWork::EncodeShiftTemplatePost,
                    AParams,
                    AItem,
                    "PostShiftTemplate");
}

// One endpoint constant serves as the address, as the encoder's argument and as the decoder's
// argument. The three must stay the same when this is changed, or the reply would be decoded for
// another endpoint than the one asked.
TResponse TProcessNrvWork::FetchShiftTemplEmployees(const TShiftTemplEmployeeParams& AParams,
                                                    TShiftTemplEmployeeList& AShiftTemplEmpl) {
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kShiftTemplateEmployees,
        codec.EncodeShiftTemplEmplRequest(endpoint::kShiftTemplateEmployees, AParams));
    result = codec.ConvertJSONToShiftTemplEmplList(endpoint::kShiftTemplateEmployees,
                                                   reply,
                                                   AShiftTemplEmpl);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("FetchShiftTemplEmployees", &e));
  }
  return result;
}

TResponseRec TProcessNrvWork::PostShiftTemplEmployee(const TShiftTemplEmployeeParams& AParams,
                                                     const TShiftTemplEmployee& AItem) {
  return PostRecord(endpoint::kShiftTemplateEmployees,
                    &TApiWork::EncodeShiftTemplEmployeePost,
                    AParams,
                    AItem,
                    "PostShiftTemplEmployee");
}

// Returns a single record where the other two fetches here return the full TResponse, so earlier
// entries of the decoder are not passed on.
TResponseRec TProcessNrvWork::FetchUsedItemsList(const TUsedItemsParams& AParams,
                                                 TUsedItemList& AUsedItems) {
  TResponseRec result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kUsedItems,
        codec.EncodeUsedItemsRequest(endpoint::kUsedItems, AParams));
    TResponse decoded = codec.ConvertJSONToUsedITemsList(reply, AUsedItems);
    // The result carries the decoder's last entry (200, the Items error, or 400 "Brúktar
    // vørur"), so the caller can tell a filled list from an error.
    decoded.GetLastResponseRec(result);
  } catch (const std::exception&) {
    // The null reason keeps the exception's text out of the log: the line is just
    // "FetchUsedItemsList ERROR!".
    LogErrorLine(FailureText("FetchUsedItemsList", nullptr));
  }
  return result;
}

TResponseRec TProcessNrvWork::PostUsedItem(const TUsedItemsParams& AParams,
                                           const TUsedItemLine& AUsedItemLine) {
  return PostRecord(endpoint::kUsedItems,
                    &TApiWork::EncodeUsedItemPost,
                    AParams,
                    AUsedItemLine,
                    "PostUsedItem");
}

// Sent as a GET although it makes the server act. The connector does not go by the method alone:
// IsWriteRequest also looks in the body for a top-level "Post" or "Command" member.
TResponse TProcessNrvWork::CreateInvoiceFromWork(const TWorkHeaderParams& AParams) {
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    // Every command goes to the one endpoint "Commands"; the command name is in the body.
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCommands,
        codec.EncodeCreateInvoiceFromWorkCmd(kConvertWorkToInvoice, AParams));
    // The reply carries no list to decode, so its status entries are all the caller gets. An
    // exception is logged and adds no entry of its own.
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("CreateInvoiceFromWork", &e));
  }
  return result;
}

}  // namespace tidora
