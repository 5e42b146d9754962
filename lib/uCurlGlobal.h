#pragma once
// libcurl's process-wide set-up. curl_global_init is not thread-safe and must
// run before any handle is made, so every user of libcurl (mail, the SOAP
// transport, the mailbox reader) calls CurlGlobalInit first; the main block
// calls it before any thread but the log's exists. It runs once per process
// and curl_global_cleanup runs at process exit.
void CurlGlobalInit();
