/*
 * Takes one document from claim to stored result. Claiming the session raises its generation; a
 * loop then reads pages ahead under the session lock, hands their slow reading to workers and
 * finishes them in page order on the caller's thread, where the name model and the detectors run.
 * What the pages yield gathers in one collection that the workers do not touch, and the entities
 * are built from it at the end. The lock is dropped between steps, so each step that needs the
 * session looks it up again by id and ends the run if it has gone.
 */
#include "analysis/analysis_run.hpp"

#include <algorithm>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "analysis/entity_building.hpp"
#include "analysis/merging.hpp"
#include "analysis/page_reading.hpp"
#include "analysis/page_workers.hpp"
#include "analysis/raster_pass.hpp"
#include "quarvelo/detection-core/form_fields.hpp"
#include "quarvelo/detection-core/identifiers.hpp"
#include "quarvelo/detection-core/page_pass.hpp"
#include "quarvelo/detection-core/search_terms.hpp"
#include "quarvelo/pdf-engine/ocr.hpp"
#include "quarvelo/pdf-engine/text_extraction.hpp"
#include "sessions/name_model_pass.hpp"
#include "sessions/page_render.hpp"

namespace quarvelo {
namespace {

// Pages read ahead hold their images until their detectors have run: at most this many bytes of
// images (and at most two pages per worker) wait at once, and always at least one page.
constexpr std::uint64_t MAX_BYTES_IN_FLIGHT = std::uint64_t{512} << 20;

// One page on its way through the run.
struct PageTask {
  PageIndex index = 0;
  // Set by read_page, or by the worker when OCR fails; after submitting the job, the run's thread
  // looks at it only once `done` has been waited for.
  std::optional<EngineError> failure;
  PageWork work;
  // The OCR reading of a page whose text layer is thin.
  std::optional<OcrPage> reading;
  // True as soon as the image for OCR exists, so it says which path the page took, not that any
  // words were found.
  bool read_by_ocr = false;
  // Measured once when the page is read, so the same amount is added to and taken from the total
  // even though the worker releases images in between.
  std::uint64_t bytes = 0;
  std::future<void> done;
};

// The slow part of a page, on a worker: QR decoding, the raster pass and the OCR of a thin page. Its
// images are released as soon as they have been read.
void read_outside_the_lock(PageTask& task) {
  // The result is dropped here; detect asks for it again after the images are cleared, so the
  // decoding has to happen now and stay with the work.
  page_qr_detections(task.work);
  task.work.qr_images.clear();
  drawn_content_pass(task.work);
  if (task.work.ocr_input) {
    auto reading = ocr_page(*task.work.ocr_input);
    task.work.ocr_input->pgm = {};
    if (reading) {
      task.reading = std::move(*reading);
    } else {
      // A failed OCR fails the whole page: its QR codes and drawn content are then not used
      // either.
      task.failure = reading.error();
    }
  }
}

NameModelStatus status_of(const NameModelOutcome& outcome) {
  if (const auto* status = std::get_if<NameModelStatus>(&outcome)) return *status;
  return NameModelStatus::Nothing;
}

class AnalysisRun {
 public:
  AnalysisRun(AppState& app, const Uuid& id, bool batch, std::uint64_t generation)
      : app_(app),
        id_(id),
        slot_(batch ? app.batch_progress : app.detection_progress),
        generation_(generation),
        model_(app.ner_model ? app.ner_model : std::make_shared<NerModelSlot>(1, false)) {}

  std::expected<void, AnalysisError> run() {
    {
      auto sessions = app_.announce_and_lock();
      DocumentSession* session = sessions.find(id_);
      if (!session) return std::unexpected(UnknownDocument{});
      run_.page_count = pdf_page_count(session->document);
    }
    const std::uint32_t n = run_.page_count;
    // Declared before the workers, so that on any early return the workers are stopped (the jobs not
    // started dropped, the running ones waited for) before the pages they work on go.
    std::deque<std::unique_ptr<PageTask>> in_flight;
    // At least one worker even for an empty document, and no more workers than pages: 8 configured
    // for 3 pages gives 3.
    PageWorkers workers(std::min<unsigned>(std::max(1u, app_.analysis_workers), std::max(1u, n)));
    const std::size_t max_pages = 2 * std::max(1u, app_.analysis_workers);
    std::uint64_t bytes_in_flight = 0;

    for (PageIndex next = 0; next < n || !in_flight.empty();) {
      // The byte limit is tested before a page is read, so the total may pass it by one page: with
      // 500 MiB waiting, a page of 100 MiB still comes in and reading then pauses at 600. An empty
      // queue admits a page of any size.
      while (next < n &&
             (in_flight.empty() || (in_flight.size() < max_pages && bytes_in_flight < MAX_BYTES_IN_FLIGHT))) {
        auto task = read_page(next);
        if (!task) return std::unexpected(UnknownDocument{});
        report(**task);
        // The job holds a bare pointer, which stays good while the owning pointer moves through
        // the queue because the task itself does not move.
        if (!(*task)->failure) {
          (*task)->done = workers.submit([t = task->get()] { read_outside_the_lock(*t); });
        }
        bytes_in_flight += (*task)->bytes;
        in_flight.push_back(std::move(*task));
        ++next;
      }
      // The oldest page is taken even if a later one is ready, which keeps findings, first error
      // and model status in page order.
      const std::unique_ptr<PageTask> task = std::move(in_flight.front());
      in_flight.pop_front();
      bytes_in_flight -= task->bytes;
      if (task->done.valid()) task->done.get();
      const Step step = task->failure ? fail_page(*task) : finish_page(*task);
      if (step == Step::SessionGone) return std::unexpected(UnknownDocument{});
      // The session's generation has moved on: the run ends without error and stores nothing, and
      // the guard leaves the status alone.
      if (step == Step::Superseded) return {};
    }

    // The test on n keeps an empty document out: 0 failed of 0 pages would read an error that was
    // never set.
    if (n > 0 && run_.failed_pages == n) return std::unexpected(*first_error_);
    return store();
  }

 private:
  enum class Step { Next, SessionGone, Superseded };

  // Page steps under the lock: the text layer and the images the page needs. Nothing when the session
  // is gone.
  std::optional<std::unique_ptr<PageTask>> read_page(PageIndex p) {
    // An engine failure travels inside the task, so that the loop still reports the page and goes
    // on; an empty return means only that the session is gone.
    auto task = std::make_unique<PageTask>();
    task->index = p;
    auto sessions = app_.yield_and_lock();
    const DocumentSession* session = sessions.find(id_);
    if (!session) return std::nullopt;
    const EngineDocument& document = session->document;

    auto words = extract_page_text(document, p);
    if (!words) {
      task->failure = words.error();
      return task;
    }
    run_.text_layers[p] = *words;
    PageWork& work = task->work;
    work.text_words = std::move(*words);
    work.page_index = p;

    const bool thin = page_text_is_thin(work.text_words);
    const auto geometry = page_size(document, p);
    const double width = geometry ? geometry->displayed_width() : 0;
    const double height = geometry ? geometry->displayed_height() : 0;
    // Without a page size this is worked out from zeros, but the value is used only where geometry
    // exists.
    const std::uint32_t dpi = ocr_resolution(width, height);
    if (thin) {
      if (!geometry) {
        task->failure = geometry.error();
        return task;
      }
      if (auto invalid = check_dpi(dpi)) {
        task->failure = EngineError::with_text(EngineErrorKind::OcrFailed, invalid->message());
        return task;
      }
      auto raster = render_page_bounded(document, p, dpi, true);
      if (!raster) {
        task->failure = raster.error();
        return task;
      }
      work.ocr_input = rgb_to_pgm(*raster, width, height, p, dpi);
      task->read_by_ocr = true;
    } else if (geometry && !check_dpi(dpi)) {
      // A page whose text layer is not thin does not fail when it cannot be rendered; it only goes
      // without the image.
      if (auto raster = render_page_bounded(document, p, dpi, true)) {
        work.grey_image = rgb_to_pgm(*raster, width, height, p, dpi);
      }
    }

    if (geometry) {
      work.page_width = width;
      work.page_height = height;
      for (std::uint32_t q : qr_resolutions(dpi)) {
        if (auto raster = render_page_bounded(document, p, q, false)) {
          work.qr_images.push_back(rgb_to_luma(raster->width, raster->height, raster->rgb));
        }
      }
    }
    task->bytes = page_work_bytes(work);
    return task;
  }

  // Sent without any lock held; a page that failed is reported too.
  void report(const PageTask& task) const {
    const auto reporter = slot_.current();
    if (!reporter || !*reporter) return;
    (*reporter)(ProgressDto{id_, task.read_by_ocr ? "ocr" : "lettura", task.index, run_.page_count});
  }

  // The search rule of a term: one id per term for the whole run, so that its occurrences found in
  // the page's words and in the page's other readings merge into one finding each.
  RuleId rule_of(const std::string& term) {
    const auto [it, added] = rules_.try_emplace(term);
    if (added) it->second = random_uuid_v4();
    return it->second;
  }

  std::vector<Detection> detect(const std::vector<PageWord>& words, const std::vector<std::string>& terms,
                                bool whole_page, PageWork& work) {
    std::vector<Detection> found = detect_identifiers(words);
    const auto append = [&found](std::vector<Detection> more) {
      found.insert(found.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    append(detect_page_text(words));
    // Form fields and QR codes belong to the page, so only its main word list asks for them; each
    // extra list would add the same QR findings again.
    if (whole_page) {
      append(detect_form_fields(words));
      append(page_qr_detections(work));
    }
    for (const std::string& term : terms) append(find_search_term(words, term, rule_of(term)));
    return found;
  }

  Step finish_page(PageTask& task) {
    PageWork& work = task.work;
    const PageIndex p = task.index;
    const bool ocr_words_read = task.reading && !task.reading->words.empty();

    std::vector<PageWord> page_words = work.text_words;
    if (ocr_words_read) page_words.insert(page_words.end(), task.reading->words.begin(), task.reading->words.end());

    std::optional<NameModelOutcome> main_outcome;
    if (!task.read_by_ocr || ocr_words_read) main_outcome = name_model_pass(*model_, page_words);
    const auto extra_lists = extra_word_lists(work);
    std::vector<ExtraNameResult> extra_results;
    NameModelStatus extra_status = NameModelStatus::Nothing;
    for (const auto& list : extra_lists) {
      auto outcome = name_model_pass(*model_, list);
      if (auto* result = std::get_if<NameModelResult>(&outcome)) {
        extra_results.push_back({list, std::move(*result)});
      } else if (extra_status == NameModelStatus::Nothing) {
        extra_status = std::get<NameModelStatus>(outcome);
      }
    }

    // Terms are fetched after the name model has run, so each page uses those current at that
    // moment, and none of this page's findings have entered run_ if the session proves gone or
    // superseded.
    std::vector<std::string> terms;
    {
      auto sessions = app_.yield_and_lock();
      const DocumentSession* session = sessions.find(id_);
      if (!session) return Step::SessionGone;
      if (session->analysis_generation != generation_) return Step::Superseded;
      terms = session->search_terms;
    }

    // The detectors work on words the run owns, outside the lock.
    std::vector<Detection> detections = detect(page_words, terms, true, work);
    for (const auto& list : extra_lists) merge_detections(detections, detect(list, terms, false, work));
    const auto form_words = static_cast<std::uint64_t>(std::count_if(
        page_words.begin(), page_words.end(), [](const PageWord& w) { return w.field_name.has_value(); }));

    const NameModelStatus main_status = main_outcome ? status_of(*main_outcome) : NameModelStatus::Nothing;
    const NameModelStatus page_status = main_status != NameModelStatus::Nothing ? main_status : extra_status;
    // The first page with a status other than Nothing decides for the document; within a page the
    // main reading goes before the extra lists.
    if (run_.model_status == NameModelStatus::Nothing) run_.model_status = page_status;
    if (main_outcome) {
      if (auto* result = std::get_if<NameModelResult>(&*main_outcome)) run_.page_name_results[p] = std::move(*result);
    }
    if (!extra_results.empty()) run_.extra_name_results[p] = std::move(extra_results);
    run_.detections.insert(run_.detections.end(), std::make_move_iterator(detections.begin()),
                           std::make_move_iterator(detections.end()));
    run_.form_words += form_words;
    if (page_is_blank(page_words)) run_.blank_pages.push_back(p + 1);

    if (task.read_by_ocr) {
      if (ocr_words_read) {
        if (task.reading->incomplete) run_.incomplete_ocr_pages.push_back(p + 1);
        run_.ocr_words[p] = std::move(task.reading->words);
      }
    } else {
      // Takes the work before the moves below empty the raster result's word lists.
      run_.drawn_data[p] = drawn_data_of_page(work);
      if (auto* result = std::get_if<RasterResult>(&work.raster_result)) {
        std::vector<PageWord> read = std::move(result->drawn_words);
        read.insert(read.end(), std::make_move_iterator(result->replacement_words.begin()),
                    std::make_move_iterator(result->replacement_words.end()));
        if (!read.empty()) run_.ocr_words[p] = std::move(read);
      }
    }
    return Step::Next;
  }

  Step fail_page(PageTask& task) {
    ++run_.failed_pages;
    if (!first_error_) first_error_ = std::move(task.failure);
    auto sessions = app_.yield_and_lock();
    const DocumentSession* session = sessions.find(id_);
    if (!session) return Step::SessionGone;
    // The text layer is tried again here because the failure may have come before it was stored;
    // the rest of the document goes on without this page's findings.
    if (auto words = extract_page_text(session->document, task.index)) {
      if (page_text_is_thin(*words)) run_.unread_thin_pages.push_back(task.index);
      run_.text_layers[task.index] = std::move(*words);
    }
    return Step::Next;
  }

  // Entity building computes on what the run owns; the lock is taken only to swap the results in.
  std::expected<void, AnalysisError> store() {
    // Moves the collections out, so a run object can be used once only.
    EntityBuild build = compute_entities(std::move(run_));
    auto sessions = app_.announce_and_lock();
    DocumentSession* session = sessions.find(id_);
    if (!session) return std::unexpected(UnknownDocument{});
    store_entities(*session, std::move(build));
    return {};
  }

  AppState& app_;
  const Uuid id_;
  const ProgressSlot& slot_;
  const std::uint64_t generation_;
  const std::shared_ptr<NerModelSlot> model_;
  RunCollections run_;
  std::optional<EngineError> first_error_;
  std::map<std::string, RuleId> rules_;
};

// Claims the session for a run: its generation goes up by one and it is marked running.
std::expected<std::uint64_t, AnalysisError> claim(AppState& app, const Uuid& id) {
  auto sessions = app.announce_and_lock();
  DocumentSession* session = sessions.find(id);
  if (!session) return std::unexpected(UnknownDocument{});
  // Tested and set under one lock, so two callers cannot both claim; from generation 4 the winner
  // gets 5.
  if (session->detection_status == DetectionStatus::Running) return std::unexpected(DetectionRunning{});
  session->detection_status = DetectionStatus::Running;
  return ++session->analysis_generation;
}

}  // namespace

void release_analysis_guard(const AnalysisGuard& guard) {
  auto sessions = guard.app_.announce_and_lock();
  DocumentSession* session = sessions.find(guard.id_);
  // With a session at generation 6, the guard of run 5 changes nothing.
  if (session && session->analysis_generation == guard.generation_ &&
      session->detection_status == DetectionStatus::Running) {
    session->detection_status = DetectionStatus::Interrupted;
  }
}

AnalysisGuard::~AnalysisGuard() {
  // A destructor that let an exception out would end the program.
  try {
    release_analysis_guard(*this);
  } catch (...) {
    // A lock that cannot be taken leaves nothing else to do.
  }
}

std::expected<void, AnalysisError> run_document_analysis(AppState& app, const Uuid& id, bool batch) {
  const auto generation = claim(app, id);
  if (!generation) return std::unexpected(generation.error());
  // Made only after a successful claim, so a refused call cannot interrupt the run in progress; it
  // outlives the run object, whose workers have stopped by the time it acts.
  const AnalysisGuard guard(app, id, *generation);
  return AnalysisRun(app, id, batch, *generation).run();
}

std::expected<void, AnalysisError> detect_entities(AppState& app, const Uuid& id, ProgressCallback reporter) {
  app.detection_progress.install(std::move(reporter));
  return run_document_analysis(app, id, false);
}

}  // namespace quarvelo
