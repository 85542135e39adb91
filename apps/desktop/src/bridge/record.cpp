/*
 * Writes the answer records as ordered JSON, where the order of the assignments is the order of
 * the members on the wire. Small helpers handle the recurring shapes (lists, optional values,
 * numbers, identifiers), and the larger records are composed from them. Strings are stored as they
 * come; bytes that are no UTF-8 matter only once the value is turned into text.
 */
#include "bridge/record.hpp"

#include <cmath>

namespace quarvelo {
namespace {

using Json = nlohmann::ordered_json;

template <typename T, typename F>
Json lista(const std::vector<T>& items, F serializza) {
  // Starting from an explicit array makes an empty vector come out as [] and not as null.
  Json out = Json::array();
  for (const auto& item : items) out.push_back(serializza(item));
  return out;
}

template <typename T, typename F>
Json opzionale(const std::optional<T>& value, F serializza) {
  return value ? serializza(*value) : Json(nullptr);
}

std::string_view parola_esito(Esito e) {
  switch (e) {
    case Esito::Singolo: return "singolo";
    case Esito::Blocco: return "blocco";
    case Esito::Nessuno: return "nessuno";
  }
  // Reached only by a value outside the enumeration, since the switch covers each named one.
  return "nessuno";
}

}  // namespace

Json json_numero(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

Json json_uuid(const Uuid& id) { return id.to_string(); }

Json json_testo(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

void json_rettangolo_in(Json& out, const PageRect& rect) {
  // A new key goes to the end of the object, so members the caller wrote earlier stay in front of
  // the rectangle.
  out["x0"] = json_numero(rect.x0);
  out["y0"] = json_numero(rect.y0);
  out["x1"] = json_numero(rect.x1);
  out["y1"] = json_numero(rect.y1);
}

Json json_rettangolo(const PageRect& rect) {
  Json out = Json::object();
  json_rettangolo_in(out, rect);
  return out;
}

Json serialize_page_size(const PageSizeDto& p) {
  Json out = Json::object();
  out["index"] = p.index;
  out["width_pt"] = json_numero(p.width_pt);
  out["height_pt"] = json_numero(p.height_pt);
  return out;
}

Json serialize_document_summary(const DocumentSummaryDto& d) {
  Json out = Json::object();
  out["id"] = json_uuid(d.id);
  out["file_name"] = d.file_name;
  out["pages"] = lista(d.pages, serialize_page_size);
  out["firmato"] = d.firmato;
  out["troncato"] = d.troncato;
  out["privacy_massima"] = d.privacy_massima;
  return out;
}

Json serializza_non_trattato(const NonTrattato& n) {
  Json out = Json::object();
  out["origine"] = n.origine;
  out["motivo"] = codice_motivo(n.motivo);
  out["dettaglio"] = json_testo(n.dettaglio);
  return out;
}

Json serializza_esito_ingresso(const EsitoIngresso& e) {
  Json out = Json::object();
  out["esito"] = parola_esito(e.esito);
  // The lambda picks the overload for a present record; the bare function name is ambiguous here,
  // unlike serialize_page_size, which has one form.
  out["documento"] = opzionale(e.documento, [](const DocumentSummaryDto& d) { return serialize_document_summary(d); });
  // The batch view is already JSON and is nested as it stands, not as a string.
  out["blocco"] = e.blocco ? *e.blocco : Json(nullptr);
  out["non_trattati"] = lista(e.non_trattati, serializza_non_trattato);
  out["residui"] = e.residui;
  out["documenti"] = e.documenti;
  out["byte_estratti"] = e.byte_estratti;
  return out;
}

Json serialize_document_summary(const std::optional<DocumentSummaryDto>& d) {
  return opzionale(d, [](const DocumentSummaryDto& v) { return serialize_document_summary(v); });
}

Json serializza_esito_ingresso(const std::optional<EsitoIngresso>& e) {
  return opzionale(e, [](const EsitoIngresso& v) { return serializza_esito_ingresso(v); });
}

}  // namespace quarvelo
