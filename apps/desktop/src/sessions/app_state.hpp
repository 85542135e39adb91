#pragma once

// The application state that every command shares: the open documents as sessions behind one mutex
// (the sessions lock), the lock-demand counter that lets interactive commands go before background
// work, and the two slots for the reporters of analysis progress.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "quarvelo/detection-core/detection.hpp"
#include "quarvelo/detection-core/redaction.hpp"
#include "quarvelo/detection-core/uuid.hpp"
#include "quarvelo/export/page_words.hpp"
#include "quarvelo/pdf-engine/document.hpp"
#include "sessions/drawn_data.hpp"
#include "sessions/lock_demand.hpp"
#include "sessions/name_model_pass.hpp"
#include "sessions/name_model_results.hpp"
#include "sessions/ordine_lock.hpp"

namespace quarvelo {

// The analysis state of a session. Stored and compared as these byte values.
enum class DetectionStatus : std::uint8_t { NeverRun = 0, Running = 1, Concluded = 2, Interrupted = 3 };

// Where the name model failed in the last analysis.
enum class NerPhase : std::uint8_t { Caricamento = 0, Lettura = 1 };

// What the confirmation of the model's names reports for a document.
using NameConfirmationSummary = std::array<std::uint64_t, 15>;

// The open document of a session, shared with the exports that are still rendering it: an export
// works on a copy of the session taken under the sessions lock and renders without that lock, so the
// document closes only when the session and every such export have let go of it.
class SharedDocument {
 public:
  SharedDocument(EngineDocument document) : document_(std::make_shared<const EngineDocument>(std::move(document))) {}
  // Read as the document itself wherever a session's document is used under the sessions lock.
  operator const EngineDocument&() const { return *document_; }
  std::shared_ptr<const EngineDocument> share() const { return document_; }

 private:
  std::shared_ptr<const EngineDocument> document_;
};

// One open document.
struct DocumentSession {
  SharedDocument document;
  std::filesystem::path path;
  // The name shown instead of the file name (an imported item's origin).
  std::optional<std::string> display_name;
  // For an imported item: the folder the export proposes, and that it came from the input job.
  std::optional<std::filesystem::path> origin_folder;
  bool from_import = false;

  std::vector<Detection> entities;
  std::vector<Redaction> redactions;
  // The manual redactions made from selected text.
  std::set<RedactionId> text_redaction_ids;
  std::set<std::string> disabled_type_boxes;
  // The terms the user asked to redact everywhere; every analysis searches them again.
  std::vector<std::string> search_terms;

  // Page lists of the last analysis, as page numbers counted from 1.
  std::vector<std::uint32_t> pages_without_text;
  std::vector<std::uint32_t> pages_ocr;
  std::vector<std::uint32_t> pages_ocr_incomplete;
  std::vector<std::uint32_t> pages_drawn_data;
  std::vector<std::uint32_t> pages_drawn_unread;
  std::vector<std::uint32_t> pages_drawn_incomplete;
  std::uint64_t drawn_only_count = 0;
  // Pages (indexes) that failed in the last analysis and whose text layer is thin.
  std::vector<PageIndex> unread_ocr_pages;
  std::uint32_t pages_not_analyzed = 0;
  std::uint64_t filled_form_fields = 0;

  OcrWordsByPage ocr_words;
  DrawnDataByPage drawn_data;
  std::map<PageIndex, std::vector<ExtraNameResult>> extra_name_results;
  std::map<PageIndex, NameModelResult> page_name_results;
  NameConfirmationSummary name_confirmation_summary{};
  // The model this session's analyses use: the application's shared holder.
  std::shared_ptr<NerModelSlot> ner_model;

  // Raised by every analysis that starts; a run that finds it changed stops writing.
  std::uint64_t analysis_generation = 0;
  std::optional<NerPhase> ner_error;
  DetectionStatus detection_status = DetectionStatus::NeverRun;
  bool privacy_massima = false;
};

struct UuidHash {
  std::size_t operator()(const Uuid& id) const noexcept;
};

// Everything the sessions lock guards.
struct SessionsData {
  std::unordered_map<Uuid, DocumentSession, UuidHash> documents;
  // The one document waiting for its password.
  std::optional<std::filesystem::path> pending_password;
  // documentId to the file last exported for it.
  std::map<Uuid, std::filesystem::path> exported_files;
  // Folders under which the application keeps temporary files; no two equal.
  std::vector<std::filesystem::path> temporary_roots;

  DocumentSession* find(const Uuid& id);
};

// The sessions lock. Taking it on a thread that holds PDFIUM_LOCK breaks the lock order and ends the
// program at once with a message, instead of deadlocking some day.
class SessionsLock {
 public:
  // The lock held, with the announcement that preceded it (withdrawn after the lock is released).
  class Locked {
   public:
    SessionsData* operator->() const { return data_; }
    SessionsData& operator*() const { return *data_; }
    DocumentSession* find(const Uuid& id) const { return data_->find(id); }

   private:
    friend class SessionsLock;
    Locked(std::optional<LockDemand::Announcement> announcement, std::unique_lock<std::mutex> lock, SessionsData& data)
        : announcement_(std::move(announcement)), lock_(std::move(lock)), data_(&data) {}
    std::optional<LockDemand::Announcement> announcement_;
    std::unique_lock<std::mutex> lock_;
    // The batch mutex must not be asked for while this is held.
    TenutaSessioni tenuta_;
    SessionsData* data_;
  };

  // Without touching the lock-demand counter.
  Locked lock();
  // For an operation the user waits for: announced first, so that background work lets it through.
  Locked lock_announced(LockDemand& demand);
  // For background work: waits until nothing is announced, then takes the lock.
  Locked lock_after_yield(LockDemand& demand);

 private:
  std::mutex mutex_;
  SessionsData data_;
};

// What the analysis reports for each page.
struct ProgressDto {
  Uuid id_documento;
  std::string fase;
  std::uint32_t pagina = 0;
  std::uint32_t pagine = 0;
  friend bool operator==(const ProgressDto&, const ProgressDto&) = default;
};
using ProgressCallback = std::function<void(const ProgressDto&)>;

// A slot for one progress reporter, guarded by its own mutex (never held with the sessions lock).
class ProgressSlot {
 public:
  void install(ProgressCallback reporter);
  // A reference to the reporter installed now, if any; called after the slot's mutex is released.
  std::shared_ptr<const ProgressCallback> current() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const ProgressCallback> reporter_;
};

struct AppState {
  // Replaced by the application's holder at start-up, before any session exists; this one is
  // switched off.
  std::shared_ptr<NerModelSlot> ner_model = std::make_shared<NerModelSlot>(1, false);
  SessionsLock sessions;
  LockDemand lock_demand;
  ProgressSlot detection_progress;
  ProgressSlot batch_progress;
  // How many pages the analysis reads at once (OCR, raster pass, QR decoding run outside the locks).
  unsigned analysis_workers = default_analysis_workers();

  static unsigned default_analysis_workers();

  SessionsLock::Locked announce_and_lock() { return sessions.lock_announced(lock_demand); }
  SessionsLock::Locked yield_and_lock() { return sessions.lock_after_yield(lock_demand); }
};

}  // namespace quarvelo
