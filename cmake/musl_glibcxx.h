// libstdc++'s configuration for Linux asks which glibc it is built on. Against musl the answer
// is none: no glibc feature is there.
#pragma once
#define __GLIBC_PREREQ(major, minor) 0
