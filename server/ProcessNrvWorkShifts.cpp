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
    text += AReason->what();
  }
  return text;
}

}  // namespace

// Each operation makes its codec with the token held now, so a token renewed through
// UpdateAccesToken is used by the next call on the same object.

TResponse TProcessNrvWork::FetchShiftTemplateList(const TShiftTemplateParams& AParams,
                                                  TShiftTemplateList& AShiftTemplates) {
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kShiftTemplates,
        codec.EncodeShiftTemplatesRequest(endpoint::kShiftTemplates, AParams));
    result =
        codec.ConvertJSONToShiftTemplateList(endpoint::kShiftTemplates, reply, AShiftTemplates);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("FetchShiftTemplateList", &e));
  }
  return result;
}

TResponseRec TProcessNrvWork::PostShiftTemplate(const TShiftTemplateParams& AParams,
                                                const TShiftTemplate& AItem) {
  TResponseRec result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kShiftTemplates,
        codec.EncodeShiftTemplatePost(endpoint::kShiftTemplates, AParams, AItem));
    GetResponseRec(codec, reply, result);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("PostShiftTemplate", &e));
  }
  return result;
}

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
  TResponseRec result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kShiftTemplateEmployees,
        codec.EncodeShiftTemplEmployeePost(endpoint::kShiftTemplateEmployees, AParams, AItem));
    GetResponseRec(codec, reply, result);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("PostShiftTemplEmployee", &e));
  }
  return result;
}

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
    LogErrorLine(FailureText("FetchUsedItemsList", nullptr));
  }
  return result;
}

TResponseRec TProcessNrvWork::PostUsedItem(const TUsedItemsParams& AParams,
                                           const TUsedItemLine& AUsedItemLine) {
  TResponseRec result;
  try {
    const TApiWork codec(FAccesToken);
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmPOST,
        endpoint::kUsedItems,
        codec.EncodeUsedItemPost(endpoint::kUsedItems, AParams, AUsedItemLine));
    GetResponseRec(codec, reply, result);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("PostUsedItem", &e));
  }
  return result;
}

TResponse TProcessNrvWork::CreateInvoiceFromWork(const TWorkHeaderParams& AParams) {
  TResponse result;
  try {
    const TApiWork codec(FAccesToken);
    // Every command goes to the one endpoint "Commands"; the command name is in the body.
    const std::string reply = FRestConnector->SendDataToNorvane(
        TRESTRequestMethod::rmGET,
        endpoint::kCommands,
        codec.EncodeCreateInvoiceFromWorkCmd(kConvertWorkToInvoice, AParams));
    result.JSONToResponse(reply);
  } catch (const std::exception& e) {
    LogErrorLine(FailureText("CreateInvoiceFromWork", &e));
  }
  return result;
}

}  // namespace tidora
