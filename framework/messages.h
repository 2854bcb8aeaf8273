// Messages and progress to the host through the running call's callbacks.
#pragma once

#include <cstdint>

namespace lore {

// Room for one formatted message with its terminator.
constexpr int kMessageSize = 256;

// Hands the text to the host's message callback, only in a full import pass
// and only when the host gave a callback (an export clears the pass bytes,
// so its messages are never delivered).
void MessageReport(const char* text);

// printf-style formatting into a bounded buffer (longer texts are cut),
// then MessageReport.
void MessageReportFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// "Error #%i in call to Engine" with the engine status.
void EngineErrorReport(int16_t status);

// Calls the host's progress callback when there is one: its answer (non-zero
// asks to stop), or 0 without a callback or a running call.
int16_t ProgressReport(int16_t percent, uint32_t count);

}  // namespace lore
