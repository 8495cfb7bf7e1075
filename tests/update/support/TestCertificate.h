#pragma once

// A self-signed certificate for 127.0.0.1 and its key, made for one test run.

#include <filesystem>

namespace vz::test {

struct TestCertificate {
  std::filesystem::path certificate;  // PEM
  std::filesystem::path key;          // PEM
};

// Writes "cert.pem" and "key.pem" into `directory`.
TestCertificate MakeSelfSignedCertificate(const std::filesystem::path& directory);

}  // namespace vz::test
