#include "code_delivery.h"

namespace kavrel {

bool deliverPacedCode(Pacer& pacer, const Settings& settings, CodeSink& sink, int32_t code, int64_t now) {
  if (!pacer.admit(now, settings.callbackFrequency())) return false;
  const bool repeat = pacer.isRepeat(settings.repeatGap());
  pacer.beforeCall();
  pacer.afterCall(sink.deliver(code, repeat));
  return true;
}

}  // namespace kavrel
