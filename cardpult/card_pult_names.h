// CCardPult's members under the names the platform's C++ compiler gives them on each architecture,
// for clients that bind cardpult.dll at run time and for the checks of what it exports.
#pragma once

namespace cardpult_names {

struct MemberNames {
  const char* constructor;
  const char* destructor;
  const char* assign;
  const char* getCode;
  const char* getDeviceName;
  const char* selectDevice;
};

// x86: __thiscall ("E") on a near `this`; x64: __cdecl ("A") with __ptr64 ("E") on `this`, on
// pointers and on references.
inline constexpr MemberNames kX86 = {
    "??0CCardPult@@QAE@XZ",          "??1CCardPult@@QAE@XZ",
    "??4CCardPult@@QAEAAV0@ABV0@@Z", "?GetCode@CCardPult@@QAEJPAE@Z",
    "?GetDeviceName@CCardPult@@QAEPADK@Z", "?SelectDevice@CCardPult@@QAEJK@Z"};
inline constexpr MemberNames kX64 = {
    "??0CCardPult@@QEAA@XZ",              "??1CCardPult@@QEAA@XZ",
    "??4CCardPult@@QEAAAEAV0@AEBV0@@Z",   "?GetCode@CCardPult@@QEAAJPEAE@Z",
    "?GetDeviceName@CCardPult@@QEAAPEADK@Z", "?SelectDevice@CCardPult@@QEAAJK@Z"};

#if defined(__i386__)
inline constexpr const MemberNames& kThisBuild = kX86;
#else
inline constexpr const MemberNames& kThisBuild = kX64;
#endif

}  // namespace cardpult_names
