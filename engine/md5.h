#pragma once
// OpenSSL's MD5 interface. It is deprecated in OpenSSL 3 in favour of EVP, but it is the small,
// allocation-free interface that the transfer's single digest context needs.
#ifndef OPENSSL_SUPPRESS_DEPRECATED
#define OPENSSL_SUPPRESS_DEPRECATED
#endif
#include <openssl/md5.h>
