#pragma once
// The one function of the tiering driver's user library: it passes one request
// buffer to the driver. 0 means the driver took the request and wrote its
// status word (and any reply) into the buffer; anything else is a failure of
// the call itself, and the buffer is then not to be trusted.

extern "C" short jov_ioctl(void* request);
