/*
 * Starts libcurl on the first call and keeps the result code, so a failed start raises again on
 * every later call instead of being retried.
 */
#include "uCurlGlobal.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>

#include "uExceptions.h"

void CurlGlobalInit() {
  static std::once_flag once;
  static CURLcode result = CURLE_OK;
  std::call_once(once, [] {
    result = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (result == CURLE_OK) std::atexit(curl_global_cleanup);
  });
  if (result != CURLE_OK)
    throw Exception(QStringLiteral("libcurl kon niet worden gestart: %1")
                        .arg(QString::fromUtf8(curl_easy_strerror(result))));
}
