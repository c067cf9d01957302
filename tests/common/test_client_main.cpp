// The main of the client harness's test programs (test_client.h).

#include "test_client.h"

int main(int argc, char** argv)
{
    return testclient::runClientTests(argc, argv);
}
