/* A library of the host, preloaded into Wine for the fetch tests without a proxy: looking up any
 * name that ends in .lookup-never-ends.test takes 20 seconds and fails, as with a name server that
 * never answers. Every other name is looked up as usual. Wine's name lookups end in the host's
 * getaddrinfo. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <netdb.h>
#include <string.h>
#include <unistd.h>

typedef int LookUp(const char*, const char*, const struct addrinfo*, struct addrinfo**);

static const char kSuffix[] = ".lookup-never-ends.test";

int getaddrinfo(const char* node, const char* service, const struct addrinfo* hints,
                struct addrinfo** result) {
    const size_t length = node ? strlen(node) : 0;
    const size_t suffix = sizeof kSuffix - 1;
    if (length > suffix && strcmp(node + length - suffix, kSuffix) == 0) {
        sleep(20);
        return EAI_AGAIN;
    }
    LookUp* const lookUp = (LookUp*)dlsym(RTLD_NEXT, "getaddrinfo");
    return lookUp ? lookUp(node, service, hints, result) : EAI_FAIL;
}
