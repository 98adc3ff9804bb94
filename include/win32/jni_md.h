/* Machine-dependent JNI types for 32-bit Windows, as a 32-bit JVM on Windows expects them. */
#ifndef KAVREL_JNI_MD_H
#define KAVREL_JNI_MD_H

/* Exports are listed in .def files with their stdcall decoration, so nothing is dllexport'ed here. */
#define JNIEXPORT
#define JNIIMPORT
#define JNICALL __stdcall

typedef long jint;
typedef long long jlong;
typedef signed char jbyte;

#endif
