/* Machine-dependent JNI types for Windows, as a JVM on Windows expects them: long is 32 bits on
   x86 and x64 alike, and x64 has one calling convention, so __stdcall matters only on x86. */
#ifndef KAVREL_JNI_MD_H
#define KAVREL_JNI_MD_H

/* Exports are listed in .def files (with their stdcall decoration on x86), so nothing is
   dllexport'ed here. */
#define JNIEXPORT
#define JNIIMPORT
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
