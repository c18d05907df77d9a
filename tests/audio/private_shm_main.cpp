// The main of the tests that start JACK servers: the process takes a
// /dev/shm of its own before anything else, while it has one thread.

#include <gtest/gtest.h>

#include "private_jack_server.h"

int main(int argc, char** argv) {
  vorix::PrivateJackServer::IsolateSharedMemory();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
