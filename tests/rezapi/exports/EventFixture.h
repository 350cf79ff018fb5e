#pragma once
// A controller opened read-only (so its AIF thread runs) with a general
// callback that records every event, and builders for the AIFs a controller
// sends.

#include <stdlib.h>
#include <string.h>

#include <mutex>
#include <vector>

#include "tests/rezapi/AdapterFixture.h"
#include "rezapi/transport/AifThread.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/events_tasks/RezEventDelivery.h"

namespace adaptertest {

struct SeenEvent {
  uint32_t type;
  std::vector<uint8_t> details;  // empty when none were passed
};

// Records what the general callback receives; answers 0 for the types in
// `refuse`, 1 for the others.
struct EventRecorder {
  std::mutex mutex;
  std::vector<SeenEvent> events;
  uint32_t refuse = 0;  // types answered with 0

  static unsigned int callback(void*, unsigned int type, void* details, void* context) {
    auto* self = static_cast<EventRecorder*>(context);
    std::lock_guard<std::mutex> guard(self->mutex);
    SeenEvent seen{type, {}};
    if (details != nullptr) {
      auto* bytes = static_cast<const uint8_t*>(details);
      seen.details.assign(bytes, bytes + REZ_EVENT_DETAILS_SIZE);
    }
    self->events.push_back(seen);
    return (self->refuse & type) != 0 ? 0 : 1;
  }
  size_t size() {
    std::lock_guard<std::mutex> guard(mutex);
    return events.size();
  }
  SeenEvent at(size_t i) {
    std::lock_guard<std::mutex> guard(mutex);
    return events.at(i);
  }
};

// The body of an event notification: type, words 1-4, object word, group.
inline std::vector<uint8_t> notification(uint32_t type, std::vector<uint32_t> words = {}, uint32_t object = 0,
                                         uint32_t group = 0) {
  std::vector<uint8_t> body(AIF_EVENT_BODY_MIN, 0);
  setRecordU32(body.data(), 0, type);
  for (size_t i = 0; i < words.size() && i < 4; ++i) setRecordU32(body.data(), 4 + 4 * i, words[i]);
  setRecordU32(body.data(), AIF_EVENT_OBJECT_WORD, object);
  setRecordU32(body.data(), AIF_EVENT_GROUP_CODE, group);
  return body;
}

class EventTest : public AdapterTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &handle_));
    ctx_ = context(handle_);
    // The first poll registers the handle's slot; AIFs from then on reach it.
    tag_REZ_EVENT none;
    ASSERT_EQ(336u, RezPollForEvent(handle_, sizeof none, &none));
  }
  void TearDown() override {
    if (handle_ != nullptr) RezCloseAdapter(handle_);
  }
  void inject(const std::vector<uint8_t>& body) { sim_.injectAif(0, AifCmdEventNotify, 480, body); }
  unsigned int poll(tag_REZ_EVENT* event, unsigned int size = REZ_EVENT_SIZE) {
    memset(event->bytes, 0xA5, sizeof event->bytes);
    return RezPollForEvent(handle_, size, event);
  }
  // Gives the context's uid table one entry, so no controller query is needed.
  void knowUid(uint32_t container, uint32_t uid) {
    auto* entry = static_cast<REZ_CTR_UID*>(realloc(ctx_->pCtrUids, (ctx_->nCtrUids + 1) * sizeof(REZ_CTR_UID)));
    ASSERT_NE(nullptr, entry);
    ctx_->pCtrUids = entry;
    ctx_->pCtrUids[ctx_->nCtrUids++] = REZ_CTR_UID{container, uid, ctx_->generalInfo.serialNumber(0)};
  }

  void* handle_ = nullptr;
  REZAPI_CONTEXT* ctx_ = nullptr;
  EventRecorder recorder_;
};

}  // namespace adaptertest
