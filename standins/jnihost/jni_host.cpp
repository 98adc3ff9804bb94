// The JNI stand-in host. A jobject is the address of an object; those the test makes live as long
// as the host, those the plug-in makes go with their last local reference.
#include "jni_host.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <utility>

#include "critical_section.h"

namespace jnihost {
namespace {

[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::fputs("JNI stand-in: ", stderr);
  std::vfprintf(stderr, format, args);
  std::fputs("\n", stderr);
  va_end(args);
  std::fflush(stderr);
  std::abort();
}

struct Method {
  const char* signature;
  bool arrayForm;
};
const Method kPutEventArray{"([IZ)I", true};
const Method kPutEventCode{"(IZ)I", false};
const Method kStringFromBytes{"([B)V", false};

}  // namespace

struct JniHost::Object {
  enum class Kind { Class, Receiver, IntArray, ByteArray, String } kind = Kind::Class;
  bool madeByThePlugin = false;  // gone with its last local reference, as the VM would collect it
  const Object* receiverClass = nullptr;  // Receiver: its class
  PutEventForms forms = PutEventForms::Neither;  // Class: which putEvent it offers
  std::vector<int32_t> ints;
  std::string utf;  // String: its modified UTF-8; ByteArray: its bytes
};

// A JNIEnv whose first member is the function table, as the JNI header lays it out.
struct JniHost::Thread {
  JNIEnv env;
  JniHost* host;
  unsigned long id;
  std::string pendingException;
  bool attached = false;  // made by AttachCurrentThread
  bool detached = false;  // its env may no longer be used
};

struct JniHost::State {
  CriticalSection mutex;
  std::map<const Object*, std::unique_ptr<Object>> objects;
  bool keepCalls = true;
  std::map<unsigned long, std::unique_ptr<Thread>> threads;
  std::multiset<const Object*> liveRefs;
  std::multiset<const Object*> globalRefs;
  std::vector<PutEventCall> calls;
  std::function<int64_t()> clock = [] { return int64_t{0}; };
  std::function<int32_t(const PutEventCall&)> answer = [](const PutEventCall&) { return 0; };
  std::function<std::string(const PutEventCall&)> throws = [](const PutEventCall&) { return std::string(); };
  int exceptionsDescribed = 0;
  std::set<const char*> heldUtf;
  Object* stringClass = nullptr;
  bool stringClassMissing = false;
  int newIntArrayFailures = 0;
  JNINativeInterface_ table;
  JNIInvokeInterface_ invokeTable{};
  // A JavaVM whose first member is its function table, as the header lays it out.
  struct Vm {
    JavaVM vm;
    State* state;
  } vm{};
  JniHost* host = nullptr;
  int attachedThreads = 0;
  int attachCount = 0;
};

// The functions the stand-in offers. Each checks what a real VM would trust the caller for.
struct Functions {
  using Object = JniHost::Object;

  static JniHost::Thread& thread(JNIEnv* env) {
    auto* t = reinterpret_cast<JniHost::Thread*>(env);
    if (t->id != GetCurrentThreadId()) fail("a JNIEnv was used on a thread other than its own");
    return *t;
  }
  static JniHost::State& state(JNIEnv* env) { return *thread(env).host->state_; }

  // A JNI call that is illegal while an exception is pending.
  static JniHost::State& plainCall(JNIEnv* env, const char* name) {
    JniHost::Thread& t = thread(env);
    if (!t.pendingException.empty()) fail("%s called with %s pending", name, t.pendingException.c_str());
    return *t.host->state_;
  }

  static Object* object(JniHost::State& s, jobject ref, Object::Kind kind, const char* name) {
    auto found = s.objects.find(reinterpret_cast<Object*>(ref));
    if (found == s.objects.end()) fail("%s got %p, which is no object", name, static_cast<void*>(ref));
    if (found->second->kind != kind) fail("%s got an object of the wrong kind", name);
    return found->second.get();
  }

  static Object* adopt(JniHost::State& s, std::unique_ptr<Object> o, bool madeByThePlugin) {
    o->madeByThePlugin = madeByThePlugin;
    Object* raw = o.get();
    s.objects.emplace(raw, std::move(o));
    return raw;
  }

  static std::unique_ptr<Object> makeObject(Object::Kind kind) {
    auto o = std::make_unique<Object>();
    o->kind = kind;
    return o;
  }

  static jobject newLocal(JniHost::State& s, Object* o) {
    s.liveRefs.insert(o);
    return reinterpret_cast<jobject>(o);
  }

  static jclass JNICALL GetObjectClass(JNIEnv* env, jobject obj) {
    JniHost::State& s = plainCall(env, "GetObjectClass");
    std::lock_guard<CriticalSection> lock(s.mutex);
    Object* receiver = object(s, obj, Object::Kind::Receiver, "GetObjectClass");
    return static_cast<jclass>(newLocal(s, const_cast<Object*>(receiver->receiverClass)));
  }

  static jmethodID JNICALL GetMethodID(JNIEnv* env, jclass cls, const char* name, const char* sig) {
    JniHost::State& s = plainCall(env, "GetMethodID");
    std::lock_guard<CriticalSection> lock(s.mutex);
    Object* c = object(s, cls, Object::Kind::Class, "GetMethodID");
    if (s.liveRefs.count(c) == 0) fail("GetMethodID got a class reference that is not alive");
    const Method* method = nullptr;
    if (c == s.stringClass && std::string(name) == "<init>" && std::string(sig) == kStringFromBytes.signature)
      method = &kStringFromBytes;
    if (c != s.stringClass && std::string(name) == "putEvent") {
      const bool array = c->forms == PutEventForms::Array || c->forms == PutEventForms::Both;
      const bool code = c->forms == PutEventForms::Code || c->forms == PutEventForms::Both;
      if (array && std::string(sig) == kPutEventArray.signature) method = &kPutEventArray;
      if (code && std::string(sig) == kPutEventCode.signature) method = &kPutEventCode;
    }
    if (method == nullptr) thread(env).pendingException = "java/lang/NoSuchMethodError";
    return reinterpret_cast<jmethodID>(const_cast<Method*>(method));
  }

  static jint callInt(JNIEnv* env, jobject obj, jmethodID id, va_list args) {
    JniHost::State& s = plainCall(env, "CallIntMethod");
    PutEventCall call;
    {
      std::lock_guard<CriticalSection> lock(s.mutex);
      Object* receiver = object(s, obj, Object::Kind::Receiver, "CallIntMethod");
      const auto* method = reinterpret_cast<const Method*>(id);
      const PutEventForms forms = receiver->receiverClass->forms;
      const bool known = (method == &kPutEventArray && (forms == PutEventForms::Array || forms == PutEventForms::Both)) ||
                         (method == &kPutEventCode && (forms == PutEventForms::Code || forms == PutEventForms::Both));
      if (!known) fail("CallIntMethod with a method the receiver's class does not have");
      call.arrayForm = method->arrayForm;
      if (call.arrayForm) {
        jobject array = va_arg(args, jobject);
        if (s.liveRefs.count(reinterpret_cast<Object*>(array)) == 0) fail("putEvent got an array reference that is not alive");
        call.train = object(s, array, Object::Kind::IntArray, "putEvent")->ints;
      } else {
        call.code = static_cast<int32_t>(va_arg(args, jint));
      }
      const int repeat = va_arg(args, int);  // a jboolean travels promoted to int
      if (repeat != 0 && repeat != 1) fail("putEvent got %d as its boolean", repeat);
      call.repeat = repeat != 0;
      call.thread = GetCurrentThreadId();
      call.env = env;
      call.attachedThread = thread(env).attached;
      call.liveLocalRefs = static_cast<int>(s.liveRefs.size());
    }
    call.clock = s.clock();
    int32_t result = s.answer(call);
    const std::string exception = s.throws(call);
    if (!exception.empty()) {
      thread(env).pendingException = exception;
      result = 0;
    }
    std::lock_guard<CriticalSection> lock(s.mutex);
    if (s.keepCalls) s.calls.push_back(std::move(call));
    return result;
  }

  static jint JNICALL CallIntMethod(JNIEnv* env, jobject obj, jmethodID id, ...) {
    va_list args;
    va_start(args, id);
    const jint result = callInt(env, obj, id, args);
    va_end(args);
    return result;
  }

  static jint JNICALL CallIntMethodV(JNIEnv* env, jobject obj, jmethodID id, va_list args) {
    return callInt(env, obj, id, args);
  }

  static jintArray JNICALL NewIntArray(JNIEnv* env, jsize length) {
    JniHost::State& s = plainCall(env, "NewIntArray");
    if (length < 0) fail("NewIntArray with length %ld", static_cast<long>(length));
    std::lock_guard<CriticalSection> lock(s.mutex);
    if (s.newIntArrayFailures > 0) {
      --s.newIntArrayFailures;
      thread(env).pendingException = "java/lang/OutOfMemoryError";
      return nullptr;
    }
    Object* array = adopt(s, makeObject(Object::Kind::IntArray), true);
    array->ints.assign(static_cast<size_t>(length), 0);
    return static_cast<jintArray>(newLocal(s, array));
  }

  static void JNICALL SetIntArrayRegion(JNIEnv* env, jintArray array, jsize start, jsize length, const jint* buffer) {
    JniHost::State& s = plainCall(env, "SetIntArrayRegion");
    std::lock_guard<CriticalSection> lock(s.mutex);
    Object* a = object(s, array, Object::Kind::IntArray, "SetIntArrayRegion");
    if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > a->ints.size())
      fail("SetIntArrayRegion out of bounds");
    for (jsize i = 0; i < length; ++i) a->ints[static_cast<size_t>(start + i)] = static_cast<int32_t>(buffer[i]);
  }

  static jclass JNICALL FindClass(JNIEnv* env, const char* name) {
    JniHost::State& s = plainCall(env, "FindClass");
    std::lock_guard<CriticalSection> lock(s.mutex);
    if (std::string(name) != "java/lang/String") fail("FindClass(\"%s\"): the stand-in knows only java/lang/String", name);
    if (s.stringClassMissing) {
      thread(env).pendingException = "java/lang/NoClassDefFoundError";
      return nullptr;
    }
    return static_cast<jclass>(newLocal(s, s.stringClass));
  }

  static jbyteArray JNICALL NewByteArray(JNIEnv* env, jsize length) {
    JniHost::State& s = plainCall(env, "NewByteArray");
    if (length < 0) fail("NewByteArray with length %ld", static_cast<long>(length));
    std::lock_guard<CriticalSection> lock(s.mutex);
    Object* array = adopt(s, makeObject(Object::Kind::ByteArray), true);
    array->utf.assign(static_cast<size_t>(length), '\0');
    return static_cast<jbyteArray>(newLocal(s, array));
  }

  static void JNICALL SetByteArrayRegion(JNIEnv* env, jbyteArray array, jsize start, jsize length, const jbyte* buffer) {
    JniHost::State& s = plainCall(env, "SetByteArrayRegion");
    std::lock_guard<CriticalSection> lock(s.mutex);
    Object* a = object(s, array, Object::Kind::ByteArray, "SetByteArrayRegion");
    if (start < 0 || length < 0 || static_cast<size_t>(start) + static_cast<size_t>(length) > a->utf.size())
      fail("SetByteArrayRegion out of bounds");
    for (jsize i = 0; i < length; ++i) a->utf[static_cast<size_t>(start + i)] = static_cast<char>(buffer[i]);
  }

  // Only new String(byte[]) exists; the stand-in's default charset keeps the bytes as they are.
  static jobject JNICALL NewObjectV(JNIEnv* env, jclass cls, jmethodID id, va_list args) {
    JniHost::State& s = plainCall(env, "NewObject");
    std::lock_guard<CriticalSection> lock(s.mutex);
    Object* c = object(s, cls, Object::Kind::Class, "NewObject");
    if (c != s.stringClass || reinterpret_cast<const Method*>(id) != &kStringFromBytes)
      fail("NewObject of something other than new String(byte[])");
    jobject bytes = va_arg(args, jobject);
    if (s.liveRefs.count(reinterpret_cast<Object*>(bytes)) == 0) fail("new String(byte[]) got an array reference that is not alive");
    const std::string text = object(s, bytes, Object::Kind::ByteArray, "NewObject")->utf;
    Object* string = adopt(s, makeObject(Object::Kind::String), true);
    string->utf = text;
    return newLocal(s, string);
  }

  static jobject JNICALL NewObject(JNIEnv* env, jclass cls, jmethodID id, ...) {
    va_list args;
    va_start(args, id);
    jobject result = NewObjectV(env, cls, id, args);
    va_end(args);
    return result;
  }

  static jsize JNICALL GetArrayLength(JNIEnv* env, jarray array) {
    JniHost::State& s = plainCall(env, "GetArrayLength");
    std::lock_guard<CriticalSection> lock(s.mutex);
    auto found = s.objects.find(reinterpret_cast<Object*>(array));
    if (found != s.objects.end() && found->second->kind == Object::Kind::ByteArray)
      return static_cast<jsize>(found->second->utf.size());
    return static_cast<jsize>(object(s, array, Object::Kind::IntArray, "GetArrayLength")->ints.size());
  }

  static void JNICALL DeleteLocalRef(JNIEnv* env, jobject ref) {
    JniHost::State& s = state(env);
    if (ref == nullptr) return;
    std::lock_guard<CriticalSection> lock(s.mutex);
    auto live = s.liveRefs.find(reinterpret_cast<Object*>(ref));
    if (live == s.liveRefs.end()) fail("DeleteLocalRef of a reference that is not alive");
    const Object* o = *live;
    s.liveRefs.erase(live);
    if (s.liveRefs.count(o) == 0 && s.objects.at(o)->madeByThePlugin) s.objects.erase(o);
  }

  // A global reference is the object's address, as a local one is; only its count differs.
  static jobject JNICALL NewGlobalRef(JNIEnv* env, jobject ref) {
    JniHost::State& s = plainCall(env, "NewGlobalRef");
    if (ref == nullptr) return nullptr;
    std::lock_guard<CriticalSection> lock(s.mutex);
    auto found = s.objects.find(reinterpret_cast<Object*>(ref));
    if (found == s.objects.end()) fail("NewGlobalRef of %p, which is no object", static_cast<void*>(ref));
    s.globalRefs.insert(found->second.get());
    return ref;
  }

  static void JNICALL DeleteGlobalRef(JNIEnv* env, jobject ref) {
    JniHost::State& s = state(env);
    if (ref == nullptr) return;
    std::lock_guard<CriticalSection> lock(s.mutex);
    auto live = s.globalRefs.find(reinterpret_cast<Object*>(ref));
    if (live == s.globalRefs.end()) fail("DeleteGlobalRef of a reference that is not a live global one");
    s.globalRefs.erase(live);
  }

  static jstring JNICALL NewStringUTF(JNIEnv* env, const char* utf) {
    JniHost::State& s = plainCall(env, "NewStringUTF");
    if (utf == nullptr) return nullptr;
    std::lock_guard<CriticalSection> lock(s.mutex);
    Object* string = adopt(s, makeObject(Object::Kind::String), true);
    string->utf = utf;
    return static_cast<jstring>(newLocal(s, string));
  }

  static const char* JNICALL GetStringUTFChars(JNIEnv* env, jstring str, jboolean* isCopy) {
    JniHost::State& s = plainCall(env, "GetStringUTFChars");
    std::lock_guard<CriticalSection> lock(s.mutex);
    const Object* o = object(s, str, Object::Kind::String, "GetStringUTFChars");
    char* copy = static_cast<char*>(std::malloc(o->utf.size() + 1));
    std::memcpy(copy, o->utf.c_str(), o->utf.size() + 1);
    s.heldUtf.insert(copy);
    if (isCopy) *isCopy = JNI_TRUE;
    return copy;
  }

  static void JNICALL ReleaseStringUTFChars(JNIEnv* env, jstring str, const char* chars) {
    JniHost::State& s = state(env);
    std::lock_guard<CriticalSection> lock(s.mutex);
    object(s, str, Object::Kind::String, "ReleaseStringUTFChars");
    if (s.heldUtf.erase(chars) == 0) fail("ReleaseStringUTFChars of characters not held");
    std::free(const_cast<char*>(chars));
  }

  static jsize JNICALL GetStringUTFLength(JNIEnv* env, jstring str) {
    JniHost::State& s = plainCall(env, "GetStringUTFLength");
    std::lock_guard<CriticalSection> lock(s.mutex);
    return static_cast<jsize>(object(s, str, Object::Kind::String, "GetStringUTFLength")->utf.size());
  }

  static jint JNICALL GetJavaVM(JNIEnv* env, JavaVM** vm) {
    JniHost::State& s = plainCall(env, "GetJavaVM");
    *vm = &s.vm.vm;
    return JNI_OK;
  }

  static JniHost::State& vmState(JavaVM* vm) {
    JniHost::State* s = reinterpret_cast<JniHost::State::Vm*>(vm)->state;
    if (s == nullptr || &s->vm.vm != vm) fail("a JavaVM that is not the host's");
    return *s;
  }

  static jint JNICALL AttachCurrentThread(JavaVM* vm, void** penv, void* args) {
    JniHost::State& s = vmState(vm);
    if (args != nullptr) fail("AttachCurrentThread with attach arguments");
    std::lock_guard<CriticalSection> lock(s.mutex);
    const unsigned long id = GetCurrentThreadId();
    auto& t = s.threads[id];
    if (t && !t->detached) {
      *penv = &t->env;  // already attached: the VM hands back the thread's env
      return JNI_OK;
    }
    t = std::make_unique<JniHost::Thread>();
    t->env.functions = &s.table;
    t->host = s.host;
    t->id = id;
    t->attached = true;
    ++s.attachedThreads;
    ++s.attachCount;
    *penv = &t->env;
    return JNI_OK;
  }

  static jint JNICALL DetachCurrentThread(JavaVM* vm) {
    JniHost::State& s = vmState(vm);
    std::lock_guard<CriticalSection> lock(s.mutex);
    auto found = s.threads.find(GetCurrentThreadId());
    if (found == s.threads.end() || !found->second->attached || found->second->detached)
      fail("DetachCurrentThread on a thread the plug-in did not attach");
    if (!found->second->pendingException.empty()) fail("DetachCurrentThread with %s pending", found->second->pendingException.c_str());
    found->second->detached = true;
    --s.attachedThreads;
    return JNI_OK;
  }

  static jint JNICALL invokeUnexpected(JavaVM*) { fail("the plug-in called an invocation function the stand-in does not offer"); }
  static jint JNICALL GetEnvUnexpected(JavaVM*, void**, jint) { fail("the plug-in called GetEnv, which the stand-in does not offer"); }
  static jint JNICALL AttachDaemonUnexpected(JavaVM*, void**, void*) { fail("the plug-in called AttachCurrentThreadAsDaemon"); }

  static jboolean JNICALL ExceptionCheck(JNIEnv* env) { return thread(env).pendingException.empty() ? JNI_FALSE : JNI_TRUE; }
  static void JNICALL ExceptionClear(JNIEnv* env) { thread(env).pendingException.clear(); }
  // As the VM does: the exception goes to standard error and is cleared.
  static void JNICALL ExceptionDescribe(JNIEnv* env) {
    JniHost::Thread& t = thread(env);
    if (t.pendingException.empty()) return;
    std::fprintf(stderr, "Exception in thread %lu %s\n", t.id, t.pendingException.c_str());
    t.pendingException.clear();
    JniHost::State& s = *t.host->state_;
    std::lock_guard<CriticalSection> lock(s.mutex);
    ++s.exceptionsDescribed;
  }
};

namespace {

[[noreturn]] void unexpected(unsigned slot) {
  fail("the plug-in called the JNI function in table slot %u, which the stand-in does not offer", slot);
}

template <unsigned Slot>
void JNICALL unexpectedSlot() {
  unexpected(Slot);
}

constexpr unsigned kSlots = sizeof(JNINativeInterface_) / sizeof(void*);

template <unsigned... Slots>
void fillUnexpected(void** slots, std::integer_sequence<unsigned, Slots...>) {
  ((slots[Slots] = reinterpret_cast<void*>(&unexpectedSlot<Slots>)), ...);
}

}  // namespace

JniHost::JniHost() : state_(std::make_unique<State>()) {
  state_->stringClass = Functions::adopt(*state_, Functions::makeObject(Object::Kind::Class), false);
  fillUnexpected(reinterpret_cast<void**>(&state_->table), std::make_integer_sequence<unsigned, kSlots>());
  JNINativeInterface_& t = state_->table;
  t.GetObjectClass = &Functions::GetObjectClass;
  t.GetMethodID = &Functions::GetMethodID;
  t.CallIntMethod = &Functions::CallIntMethod;
  t.CallIntMethodV = &Functions::CallIntMethodV;
  t.NewIntArray = &Functions::NewIntArray;
  t.SetIntArrayRegion = &Functions::SetIntArrayRegion;
  t.GetArrayLength = &Functions::GetArrayLength;
  t.FindClass = &Functions::FindClass;
  t.NewByteArray = &Functions::NewByteArray;
  t.SetByteArrayRegion = &Functions::SetByteArrayRegion;
  t.NewObject = &Functions::NewObject;
  t.NewObjectV = &Functions::NewObjectV;
  t.DeleteLocalRef = &Functions::DeleteLocalRef;
  t.NewGlobalRef = &Functions::NewGlobalRef;
  t.DeleteGlobalRef = &Functions::DeleteGlobalRef;
  t.NewStringUTF = &Functions::NewStringUTF;
  t.GetStringUTFChars = &Functions::GetStringUTFChars;
  t.ReleaseStringUTFChars = &Functions::ReleaseStringUTFChars;
  t.GetStringUTFLength = &Functions::GetStringUTFLength;
  t.ExceptionCheck = &Functions::ExceptionCheck;
  t.ExceptionClear = &Functions::ExceptionClear;
  t.ExceptionDescribe = &Functions::ExceptionDescribe;
  t.GetJavaVM = &Functions::GetJavaVM;
  JNIInvokeInterface_& v = state_->invokeTable;
  v.DestroyJavaVM = &Functions::invokeUnexpected;
  v.AttachCurrentThread = &Functions::AttachCurrentThread;
  v.DetachCurrentThread = &Functions::DetachCurrentThread;
  v.GetEnv = &Functions::GetEnvUnexpected;
  v.AttachCurrentThreadAsDaemon = &Functions::AttachDaemonUnexpected;
  state_->vm.vm.functions = &state_->invokeTable;
  state_->vm.state = state_.get();
  state_->host = this;
}

JniHost::~JniHost() {
  for (const char* held : state_->heldUtf) std::free(const_cast<char*>(held));
}

JNIEnv* JniHost::env() {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  const unsigned long id = GetCurrentThreadId();
  auto& t = state_->threads[id];
  if (!t) {
    t = std::make_unique<Thread>();
    t->env.functions = &state_->table;
    t->host = this;
    t->id = id;
  }
  return &t->env;
}

jobject JniHost::newReceiver(PutEventForms forms) {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  Object* cls = Functions::adopt(*state_, Functions::makeObject(Object::Kind::Class), false);
  cls->forms = forms;
  Object* receiver = Functions::adopt(*state_, Functions::makeObject(Object::Kind::Receiver), false);
  receiver->receiverClass = cls;
  return reinterpret_cast<jobject>(receiver);
}

jstring JniHost::newString(const std::string& utf8) {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  Object* string = Functions::adopt(*state_, Functions::makeObject(Object::Kind::String), false);
  string->utf = utf8;
  return reinterpret_cast<jstring>(string);
}

std::string JniHost::text(jstring str) const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return Functions::object(*state_, str, Object::Kind::String, "text")->utf;
}

void JniHost::hideStringClass(bool hidden) { state_->stringClassMissing = hidden; }

void JniHost::failNewIntArrays(int count) {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  state_->newIntArrayFailures = count;
}

void JniHost::keepCalls(bool keep) { state_->keepCalls = keep; }

void JniHost::setClock(std::function<int64_t()> clock) { state_->clock = std::move(clock); }

void JniHost::setPutEventAnswer(std::function<int32_t(const PutEventCall&)> answer) { state_->answer = std::move(answer); }

void JniHost::setPutEventThrows(std::function<std::string(const PutEventCall&)> throws) {
  state_->throws = std::move(throws);
}

int JniHost::exceptionsDescribed() const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return state_->exceptionsDescribed;
}

std::vector<PutEventCall> JniHost::calls() const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return state_->calls;
}

std::string JniHost::pendingException(JNIEnv* env) const { return reinterpret_cast<Thread*>(env)->pendingException; }

int JniHost::liveLocalRefs() const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return static_cast<int>(state_->liveRefs.size());
}

int JniHost::liveGlobalRefs() const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return static_cast<int>(state_->globalRefs.size());
}

int JniHost::attachedThreads() const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return state_->attachedThreads;
}

int JniHost::attachCount() const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return state_->attachCount;
}

int JniHost::stringsNotReleased() const {
  std::lock_guard<CriticalSection> lock(state_->mutex);
  return static_cast<int>(state_->heldUtf.size());
}

}  // namespace jnihost
