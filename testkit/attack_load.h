#pragma once
// Slow and silent clients held against a server on loopback, the way a slowloris attack holds
// them: `slow` connections that send one more byte of an endless request header every
// `interval`, and `silent` ones that send nothing. They come from the loopback addresses
// 127.0.0.2 upward, `perAddress` connections from each, and a connection the server ends is opened
// again, until the object is destroyed.
#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>
#include <vector>

#include "testkit/raw_connection.h"

namespace testing_support {

struct AttackShape {
  int slow = 0;
  int silent = 0;
  int perAddress = 16;
  std::chrono::milliseconds interval{2000};
};

class AttackLoad {
 public:
  AttackLoad(int port, const AttackShape& shape);
  AttackLoad(const AttackLoad&) = delete;
  AttackLoad& operator=(const AttackLoad&) = delete;

  // How many times the server has ended one of the connections so far; safe from any thread.
  int Reconnects() const { return reconnects_.load(); }

 private:
  RawConnection Open(int index) const;
  void Hold(std::stop_token stop);

  int port_;
  AttackShape shape_;
  std::vector<RawConnection> slow_;
  std::vector<RawConnection> silent_;
  std::atomic<int> reconnects_{0};
  std::jthread holder_;  // last: it uses the members above
};

}  // namespace testing_support
