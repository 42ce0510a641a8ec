#pragma once
// Port numbers from the services file (/etc/services), by service name.
namespace platform {

// The port of service name over protocol ("tcp" or "udp"); fallback when the file lacks it.
int GetServicePort(const char* pszName, const char* pszProtocol, int nFallback);

} // namespace platform
