#include "bridge/record.hpp"

#include <cmath>

namespace quarvelo {
namespace {

using Json = nlohmann::ordered_json;

template <typename T, typename F>
Json lista(const std::vector<T>& items, F serializza) {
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
  return "nessuno";
}

}  // namespace

Json json_numero(double value) { return std::isfinite(value) ? Json(value) : Json(nullptr); }

Json json_uuid(const Uuid& id) { return id.to_string(); }

Json json_testo(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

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

Json serializza_selezione(const Selezione& s) {
  Json out = Json::object();
  out["caselle_disattivate"] = s.caselle_disattivate;
  out["privacy_massima"] = s.privacy_massima;
  out["avviso"] = json_testo(s.avviso);
  return out;
}

Json serializza_vista_riga(const RigaVista& r) {
  Json out = Json::object();
  out["id"] = r.id;
  out["nome"] = r.nome;
  out["stato"] = r.stato;
  out["motivi"] = r.motivi;
  out["errore"] = json_testo(r.errore);
  out["id_documento"] = opzionale(r.id_documento, json_uuid);
  out["firmato"] = r.firmato;
  out["pagine"] = r.pagine;
  out["uscita"] = json_testo(r.uscita);
  out["verifica"] = r.verifica;
  out["origine"] = r.origine;
  out["da_foto"] = r.da_foto;
  out["nome_cambiato"] = r.nome_cambiato;
  out["con_avviso"] = r.con_avviso;
  return out;
}

Json serializza_vista_blocco(const BloccoVista& b) {
  Json out = Json::object();
  out["righe"] = lista(b.righe, serializza_vista_riga);
  out["in_corso"] = b.in_corso;
  out["selezione_congelata"] = opzionale(b.selezione_congelata, serializza_selezione);
  out["rapporto"] = json_testo(b.rapporto);
  out["nome_rapporto"] = json_testo(b.nome_rapporto);
  out["sottocartella"] = json_testo(b.sottocartella);
  out["max_file"] = b.max_file;
  out["non_trattati"] = lista(b.non_trattati, serializza_non_trattato);
  out["residui"] = b.residui;
  out["nomi_cambiati"] = b.nomi_cambiati;
  return out;
}

Json serializza_esito_ingresso(const EsitoIngresso& e) {
  Json out = Json::object();
  out["esito"] = parola_esito(e.esito);
  out["documento"] = opzionale(e.documento, [](const DocumentSummaryDto& d) { return serialize_document_summary(d); });
  out["blocco"] = opzionale(e.blocco, serializza_vista_blocco);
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
