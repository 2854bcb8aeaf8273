// Host messages and progress.
#include "framework/messages.h"

#include <cstdarg>
#include <cstdio>

#include "framework/filter_context.h"

namespace lore {

void MessageReport(const char* text) {
  FilterContext* context = CurrentContext;
  // The host gets the caller's own pointer. From MessageReportFormat that is a local array, so the
  // text is good only until the callback returns.
  if (!context || !context->fullPass || !context->messageProc || !text) return;
  context->messageProc(context->callbackData, text);
}

void MessageReportFormat(const char* format, ...) {
  char text[kMessageSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // vsnprintf answers the full length even when it cut the text, so a result of 300 still delivers
  // the first 255 characters; only a negative result drops the message.
  if (n < 0) return;
  MessageReport(text);
}

void EngineErrorReport(int16_t status) {
  MessageReportFormat("Error #%i in call to Engine", status);
}

int16_t ProgressReport(int16_t percent, uint32_t count) {
  FilterContext* context = CurrentContext;
  if (!context || !context->progressProc) return 0;
  return context->progressProc(context->callbackData, percent, count);
}

}  // namespace lore
