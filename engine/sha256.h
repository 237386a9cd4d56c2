#pragma once
// OpenSSL's SHA-256 interface, beside MD5's (md5.h) and for the same reason: the small,
// allocation-free interface that the transfer's single digest contexts need.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/sha.h>
