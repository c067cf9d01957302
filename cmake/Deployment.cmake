# Deployment: which peers the client talks to. "local" (the default) points everything at
# 127.0.0.1 with a CA and a server key generated into the build tree; "production" holds the
# maker's placeholder hosts and pins.
set(KORVANTA_DEPLOYMENT "local" CACHE STRING "Deployment: local or production")
set_property(CACHE KORVANTA_DEPLOYMENT PROPERTY STRINGS local production)
if(NOT KORVANTA_DEPLOYMENT MATCHES "^(local|production)$")
    message(FATAL_ERROR "KORVANTA_DEPLOYMENT must be local or production, not '${KORVANTA_DEPLOYMENT}'")
endif()

set(KORVANTA_PLATFORM_API_PORT "30443" CACHE STRING "Local deployment: port of the platform gRPC services")
set(KORVANTA_USER_STREAM_PORT "30444" CACHE STRING "Local deployment: port of the user-stream server")
set(KORVANTA_MEDIA_PORT "30445" CACHE STRING "Local deployment: port of the media server")
set(KORVANTA_UPDATE_PORT "30446" CACHE STRING "Local deployment: port of the update web server")
# The local media relay's vandrel service (the client takes vandrel ports from the stream URLs).
set(KORVANTA_VANDREL_PORT "30447" CACHE STRING "Local deployment: port of the media relay's vandrel service")
# The local platform's web listener (the client takes its pages from the URLs the platform sends).
set(KORVANTA_WEB_PORT "30448" CACHE STRING "Local deployment: port of the local platform's web listener")

# The company whose members get the insider update channel offered.
set(KORVANTA_INTERNAL_COMPANY_ID "brellmark-internal" CACHE STRING "Company id whose members are offered the insider channel")

# Production peers: the maker's hosts on port 443 and the pins of their keys (placeholders until
# the real values are set).
set(_korvanta_placeholder_pins "")
foreach(_korvanta_i RANGE 1 8)
    string(SHA256 _korvanta_pin "korvanta placeholder pin ${_korvanta_i}")
    list(APPEND _korvanta_placeholder_pins "${_korvanta_pin}")
endforeach()
set(KORVANTA_PRODUCTION_PLATFORM_API_HOST "api.korvanta.example" CACHE STRING "Production: platform API host")
set(KORVANTA_PRODUCTION_USER_STREAM_HOST "stream.korvanta.example" CACHE STRING "Production: user-stream host")
set(KORVANTA_PRODUCTION_MEDIA_HOST "media.korvanta.example" CACHE STRING "Production: media server host")
set(KORVANTA_PRODUCTION_UPDATE_HOST "update.korvanta.example" CACHE STRING "Production: update host")
set(KORVANTA_PRODUCTION_PINS "${_korvanta_placeholder_pins}" CACHE STRING
    "Production: SHA-256 of the pinned servers' SubjectPublicKeyInfo, 64 lower-case hex each (a list)")

# The developer tools' live-link server: its host name and its application key (32 letters and
# digits). Empty in every deployment until a developer sets them; the client only stores them as
# the defaults of its developer settings.
set(KORVANTA_DEV_LINK_HOST "" CACHE STRING "Host name of the developer tools' live-link server (empty: none)")
set(KORVANTA_DEV_LINK_APP_KEY "" CACHE STRING "Application key of the developer tools' live-link server (empty: none)")
# A host name of dot-separated labels (letters, digits, inner hyphens) or an IPv4 address, with an
# optional port: the form every host setting below is checked against.
set(_korvanta_label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
set(_korvanta_host_regex "^${_korvanta_label}(\\.${_korvanta_label})*(:[0-9]+)?$")
if(NOT KORVANTA_DEV_LINK_HOST STREQUAL "" AND NOT KORVANTA_DEV_LINK_HOST MATCHES "${_korvanta_host_regex}")
    message(FATAL_ERROR "KORVANTA_DEV_LINK_HOST must be a host name, not '${KORVANTA_DEV_LINK_HOST}'")
endif()
if(NOT KORVANTA_DEV_LINK_APP_KEY MATCHES "^[A-Za-z0-9]*$")
    message(FATAL_ERROR "KORVANTA_DEV_LINK_APP_KEY must be letters and digits, not '${KORVANTA_DEV_LINK_APP_KEY}'")
endif()
string(LENGTH "${KORVANTA_DEV_LINK_APP_KEY}" _korvanta_dev_link_key_length)
if(NOT _korvanta_dev_link_key_length EQUAL 0 AND NOT _korvanta_dev_link_key_length EQUAL 32)
    message(FATAL_ERROR "KORVANTA_DEV_LINK_APP_KEY must have 32 letters and digits, not ${_korvanta_dev_link_key_length}")
endif()

# Network check before log-in: the DNS zones whose "_vexocheck" SRV names list the endpoints to
# reach, the name server the first SRV attempt and the address look-ups ask (empty: the system
# resolver) and the one an SRV look-up retries through. Locally both name servers are the local
# platform's DNS responder (127.0.0.53 and .54 may belong to a resolver stub).
set(KORVANTA_LOCAL_CHECK_ZONE "local.korvanta.test" CACHE STRING "Local deployment: zone of the network check")
set(KORVANTA_LOCAL_CHECK_STAGING_ZONE "staging.korvanta.test" CACHE STRING
    "Local deployment: staging zone of the network check")
set(KORVANTA_LOCAL_CHECK_NAMESERVER "127.0.53.1" CACHE STRING "Local deployment: name server of the network check")
set(KORVANTA_LOCAL_FALLBACK_NAMESERVER "127.0.53.2" CACHE STRING
    "Local deployment: name server an SRV look-up of the network check retries through")
set(KORVANTA_PRODUCTION_CHECK_ZONE "korvanta.example" CACHE STRING "Production: zone of the network check")
set(KORVANTA_PRODUCTION_CHECK_STAGING_ZONE "staging.korvanta.example" CACHE STRING
    "Production: staging zone of the network check")
set(KORVANTA_PRODUCTION_CHECK_NAMESERVER "" CACHE STRING
    "Production: name server of the network check (empty: the system resolver)")
set(KORVANTA_PRODUCTION_FALLBACK_NAMESERVER "192.0.2.53" CACHE STRING
    "Production: name server an SRV look-up of the network check retries through")
# Proxy test: the pinned host a TLS connection through a proxy must reach, and the host whose
# http and https URLs the system proxy configuration is asked about.
set(KORVANTA_PRODUCTION_PROXY_TEST_HOST "proxytest.korvanta.example" CACHE STRING "Production: proxy test host")
set(KORVANTA_PRODUCTION_PROXY_TEST_PORT "443" CACHE STRING "Production: proxy test port")
set(KORVANTA_PRODUCTION_PROXY_QUERY_HOST "www.korvanta.example" CACHE STRING
    "Production: host of the system proxy query URLs")
set(KORVANTA_LOCAL_PROXY_QUERY_HOST "www.korvanta.test" CACHE STRING "Local deployment: host of the system proxy query URLs")

# Web pages the client opens in the user's browser: the maker's web site, the support site, the
# platform's web application (a company's own subdomain lies under the domain) and the survey
# service with its three surveys. Hosts may carry a port. A local deployment serves them all from
# the local platform's web listener.
set(KORVANTA_PRODUCTION_WEBSITE_HOST "www.korvanta.example" CACHE STRING "Production: host of the maker's web site")
set(KORVANTA_PRODUCTION_SUPPORT_HOST "support.korvanta.example" CACHE STRING "Production: host of the support site")
set(KORVANTA_PRODUCTION_WEBAPP_DOMAIN "app.korvanta.example" CACHE STRING
    "Production: domain of the web application (a company's subdomain lies under it)")
set(KORVANTA_PRODUCTION_WEBAPP_HOST "app.korvanta.example" CACHE STRING
    "Production: web application host of production builds")
set(KORVANTA_PRODUCTION_WEBAPP_STAGING_HOST "app.staging.korvanta.example" CACHE STRING
    "Production: web application host of all other builds")
set(KORVANTA_PRODUCTION_SURVEY_ORIGIN "https://survey.korvanta.example" CACHE STRING
    "Production: HTTPS origin of the survey service")
set(KORVANTA_SURVEY_AUDIO_QUALITY_ID "audio-quality" CACHE STRING "Id of the audio quality survey")
set(KORVANTA_SURVEY_MEETING_QUALITY_ID "meeting-quality" CACHE STRING "Id of the meeting quality survey")
set(KORVANTA_SURVEY_VIRTUAL_BACKGROUND_ID "virtual-background" CACHE STRING "Id of the virtual background survey")
# Usage analytics: the host of the analytics service's event endpoint (its path is always
# "/api/event") and the site name the client's events are filed under. A local deployment posts
# to the local platform's web listener.
set(KORVANTA_PRODUCTION_ANALYTICS_HOST "analytics.korvanta.example" CACHE STRING "Production: analytics service host")
set(KORVANTA_ANALYTICS_DOMAIN "desktop.korvanta.example" CACHE STRING
    "Site name under which the analytics service files the client's events")

foreach(_korvanta_port PLATFORM_API_PORT USER_STREAM_PORT MEDIA_PORT UPDATE_PORT VANDREL_PORT WEB_PORT)
    if(NOT KORVANTA_${_korvanta_port} MATCHES "^[0-9]+$" OR KORVANTA_${_korvanta_port} GREATER 65535
       OR KORVANTA_${_korvanta_port} LESS 1)
        message(FATAL_ERROR "KORVANTA_${_korvanta_port} must be a port number, not '${KORVANTA_${_korvanta_port}}'")
    endif()
endforeach()

# Local CA, server key and a second server key signed by the same CA, generated into the build
# tree (only what is missing, expires within 30 days, or, for the CA, lacks its name constraints). The tests use them in every deployment; a local deployment
# pins the server key and trusts the CA.
find_program(KORVANTA_OPENSSL_EXECUTABLE openssl REQUIRED)
set(KORVANTA_DEPLOY_DIR "${CMAKE_BINARY_DIR}/deploy")
set(KORVANTA_TEST_CA_CERT "${KORVANTA_DEPLOY_DIR}/ca.pem")
set(KORVANTA_TEST_CA_KEY "${KORVANTA_DEPLOY_DIR}/ca.key")
set(KORVANTA_TEST_SERVER_CERT "${KORVANTA_DEPLOY_DIR}/server.pem")
set(KORVANTA_TEST_SERVER_KEY "${KORVANTA_DEPLOY_DIR}/server.key")
set(KORVANTA_TEST_SECOND_CERT "${KORVANTA_DEPLOY_DIR}/second.pem")
set(KORVANTA_TEST_SECOND_KEY "${KORVANTA_DEPLOY_DIR}/second.key")
# A self-signed server key that no CA of the build vouches for: TLS refusals in tests.
set(KORVANTA_TEST_SELF_SIGNED_CERT "${KORVANTA_DEPLOY_DIR}/self-signed.pem")
set(KORVANTA_TEST_SELF_SIGNED_KEY "${KORVANTA_DEPLOY_DIR}/self-signed.key")

function(_korvanta_openssl)
    execute_process(COMMAND "${KORVANTA_OPENSSL_EXECUTABLE}" ${ARGN}
                    WORKING_DIRECTORY "${KORVANTA_DEPLOY_DIR}"
                    RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
    if(NOT _rc EQUAL 0)
        message(FATAL_ERROR "openssl ${ARGN} failed: ${_err}")
    endif()
endfunction()

function(_korvanta_make_server_certificate name common_name)
    string(RANDOM LENGTH 16 ALPHABET "0123456789abcdef" _serial)
    _korvanta_openssl(req -new -config "${KORVANTA_DEPLOY_DIR}/openssl.cnf" -subj "/CN=${common_name}"
                      -newkey rsa:2048 -nodes -keyout "${name}.key" -out "${name}.csr")
    _korvanta_openssl(x509 -req -in "${name}.csr" -CA ca.pem -CAkey ca.key -set_serial "0x1${_serial}"
                      -days 825 -sha256 -extfile openssl.cnf -extensions server_ext -out "${name}.pem")
    file(REMOVE "${KORVANTA_DEPLOY_DIR}/${name}.csr")
endfunction()

# SHA-256 over the DER SubjectPublicKeyInfo of a certificate, as 64 lower-case hex digits.
function(_korvanta_spki_pin out certificate)
    execute_process(COMMAND "${KORVANTA_OPENSSL_EXECUTABLE}" x509 -in "${certificate}" -noout -pubkey
                    COMMAND "${KORVANTA_OPENSSL_EXECUTABLE}" pkey -pubin -outform DER
                    COMMAND "${KORVANTA_OPENSSL_EXECUTABLE}" dgst -sha256 -r
                    RESULT_VARIABLE _rc OUTPUT_VARIABLE _digest ERROR_VARIABLE _err)
    string(REGEX MATCH "^[0-9a-f]+" _digest "${_digest}")
    string(LENGTH "${_digest}" _length)
    if(NOT _length EQUAL 64)
        message(FATAL_ERROR "could not compute the key pin of ${certificate}: ${_err}")
    endif()
    set(${out} "${_digest}" PARENT_SCOPE)
endfunction()

file(MAKE_DIRECTORY "${KORVANTA_DEPLOY_DIR}")
file(WRITE "${KORVANTA_DEPLOY_DIR}/openssl.cnf" [=[
[req]
distinguished_name = dn
prompt = no
[dn]
CN = korvanta
[ca_ext]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
# Every local build trusts this CA: it may vouch for the loopback names only.
nameConstraints = critical, permitted;IP:127.0.0.1/255.255.255.255, permitted;DNS:localhost
[server_ext]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
]=])
# True when `certificate` is missing or expires within 30 days.
function(_korvanta_needs_certificate out certificate)
    set(${out} TRUE PARENT_SCOPE)
    if(EXISTS "${certificate}")
        execute_process(COMMAND "${KORVANTA_OPENSSL_EXECUTABLE}" x509 -in "${certificate}" -noout
                                -checkend 2592000
                        RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_QUIET)
        if(_rc EQUAL 0)
            set(${out} FALSE PARENT_SCOPE)
        endif()
    endif()
endfunction()

_korvanta_needs_certificate(_korvanta_new_ca "${KORVANTA_TEST_CA_CERT}")
if(NOT _korvanta_new_ca)
    # A CA of an earlier build without the name constraints is replaced too.
    execute_process(COMMAND "${KORVANTA_OPENSSL_EXECUTABLE}" x509 -in "${KORVANTA_TEST_CA_CERT}" -noout
                            -ext nameConstraints
                    OUTPUT_VARIABLE _korvanta_ca_constraints ERROR_QUIET)
    if(NOT _korvanta_ca_constraints MATCHES "Name Constraints")
        set(_korvanta_new_ca TRUE)
    endif()
endif()
if(_korvanta_new_ca OR NOT EXISTS "${KORVANTA_TEST_CA_KEY}")
    # A new CA invalidates every certificate it signed before.
    file(REMOVE "${KORVANTA_TEST_SERVER_CERT}" "${KORVANTA_TEST_SERVER_KEY}"
                "${KORVANTA_TEST_SECOND_CERT}" "${KORVANTA_TEST_SECOND_KEY}")
    message(STATUS "Generating the local CA in ${KORVANTA_DEPLOY_DIR}")
    _korvanta_openssl(req -x509 -config openssl.cnf -extensions ca_ext -subj "/CN=Korvanta Local CA"
                      -newkey rsa:2048 -nodes -sha256 -days 3650 -keyout ca.key -out ca.pem)
endif()
_korvanta_needs_certificate(_korvanta_new_server "${KORVANTA_TEST_SERVER_CERT}")
if(_korvanta_new_server OR NOT EXISTS "${KORVANTA_TEST_SERVER_KEY}")
    message(STATUS "Generating the local server key in ${KORVANTA_DEPLOY_DIR}")
    _korvanta_make_server_certificate(server "localhost")
endif()
_korvanta_needs_certificate(_korvanta_new_second "${KORVANTA_TEST_SECOND_CERT}")
if(_korvanta_new_second OR NOT EXISTS "${KORVANTA_TEST_SECOND_KEY}")
    message(STATUS "Generating the second local server key in ${KORVANTA_DEPLOY_DIR}")
    _korvanta_make_server_certificate(second "localhost")
endif()
_korvanta_needs_certificate(_korvanta_new_self_signed "${KORVANTA_TEST_SELF_SIGNED_CERT}")
if(_korvanta_new_self_signed OR NOT EXISTS "${KORVANTA_TEST_SELF_SIGNED_KEY}")
    message(STATUS "Generating the self-signed server key in ${KORVANTA_DEPLOY_DIR}")
    _korvanta_openssl(req -x509 -config openssl.cnf -extensions server_ext -subj "/CN=localhost"
                      -newkey rsa:2048 -nodes -sha256 -days 825 -keyout self-signed.key -out self-signed.pem)
endif()
_korvanta_spki_pin(KORVANTA_TEST_SERVER_PIN "${KORVANTA_TEST_SERVER_CERT}")
_korvanta_spki_pin(KORVANTA_TEST_SECOND_PIN "${KORVANTA_TEST_SECOND_CERT}")

# Values of the chosen deployment.
if(KORVANTA_DEPLOYMENT STREQUAL "local")
    foreach(_korvanta_service PLATFORM_API USER_STREAM MEDIA UPDATE)
        set(KORVANTA_${_korvanta_service}_HOST_VALUE "127.0.0.1")
        set(KORVANTA_${_korvanta_service}_PORT_VALUE "${KORVANTA_${_korvanta_service}_PORT}")
    endforeach()
    set(_korvanta_pins "${KORVANTA_TEST_SERVER_PIN}")
    file(READ "${KORVANTA_TEST_CA_CERT}" KORVANTA_EXTRA_ROOT_PEM)
    set(KORVANTA_DEPLOYMENT_IS_LOCAL true)
    set(_korvanta_check_prefix LOCAL)
    set(KORVANTA_PROXY_TEST_HOST_VALUE "localhost")
    set(KORVANTA_PROXY_TEST_PORT_VALUE "${KORVANTA_USER_STREAM_PORT}")
    # The local platform's web listener takes the events.
    set(KORVANTA_ANALYTICS_ENDPOINT "https://127.0.0.1:${KORVANTA_WEB_PORT}/api/event")
else()
    foreach(_korvanta_service PLATFORM_API USER_STREAM MEDIA UPDATE)
        set(KORVANTA_${_korvanta_service}_HOST_VALUE "${KORVANTA_PRODUCTION_${_korvanta_service}_HOST}")
        set(KORVANTA_${_korvanta_service}_PORT_VALUE 443)
    endforeach()
    set(_korvanta_pins "${KORVANTA_PRODUCTION_PINS}")
    set(KORVANTA_EXTRA_ROOT_PEM "")
    set(KORVANTA_DEPLOYMENT_IS_LOCAL false)
    set(_korvanta_check_prefix PRODUCTION)
    set(KORVANTA_PROXY_TEST_HOST_VALUE "${KORVANTA_PRODUCTION_PROXY_TEST_HOST}")
    set(KORVANTA_PROXY_TEST_PORT_VALUE "${KORVANTA_PRODUCTION_PROXY_TEST_PORT}")
    set(KORVANTA_ANALYTICS_ENDPOINT "https://${KORVANTA_PRODUCTION_ANALYTICS_HOST}/api/event")
endif()

if(_korvanta_pins STREQUAL "")
    message(FATAL_ERROR "the deployment '${KORVANTA_DEPLOYMENT}' has no key pins")
endif()
set(KORVANTA_PINS_INITIALIZER "")
foreach(_korvanta_pin IN LISTS _korvanta_pins)
    if(NOT _korvanta_pin MATCHES "^[0-9a-f]+$")
        message(FATAL_ERROR "key pin '${_korvanta_pin}' is not lower-case hexadecimal")
    endif()
    string(LENGTH "${_korvanta_pin}" _korvanta_length)
    if(NOT _korvanta_length EQUAL 64)
        message(FATAL_ERROR "key pin '${_korvanta_pin}' does not have 64 digits")
    endif()
    string(APPEND KORVANTA_PINS_INITIALIZER "QStringLiteral(\"${_korvanta_pin}\"), ")
endforeach()
foreach(_korvanta_service PLATFORM_API USER_STREAM MEDIA UPDATE)
    korvanta_cxx_string(KORVANTA_${_korvanta_service}_HOST_LITERAL "${KORVANTA_${_korvanta_service}_HOST_VALUE}")
endforeach()
foreach(_korvanta_key CHECK_ZONE CHECK_STAGING_ZONE CHECK_NAMESERVER FALLBACK_NAMESERVER PROXY_QUERY_HOST)
    set(KORVANTA_${_korvanta_key} "${KORVANTA_${_korvanta_check_prefix}_${_korvanta_key}}")
    korvanta_cxx_string(KORVANTA_${_korvanta_key}_LITERAL "${KORVANTA_${_korvanta_key}}")
endforeach()
foreach(_korvanta_key CHECK_NAMESERVER FALLBACK_NAMESERVER)
    if(NOT KORVANTA_${_korvanta_key} MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+)?$")
        message(FATAL_ERROR "KORVANTA_${_korvanta_key} must be an IPv4 address, not '${KORVANTA_${_korvanta_key}}'")
    endif()
endforeach()
if(KORVANTA_FALLBACK_NAMESERVER STREQUAL "")
    message(FATAL_ERROR "the deployment '${KORVANTA_DEPLOYMENT}' has no fallback name server")
endif()
foreach(_korvanta_key PRODUCTION_ANALYTICS_HOST ANALYTICS_DOMAIN)
    if(NOT KORVANTA_${_korvanta_key} MATCHES "${_korvanta_host_regex}")
        message(FATAL_ERROR "KORVANTA_${_korvanta_key} must be a host name, not '${KORVANTA_${_korvanta_key}}'")
    endif()
endforeach()
# String literals of C++ are string literals of JavaScript too (the QML documents' values).
korvanta_cxx_string(KORVANTA_ANALYTICS_ENDPOINT_LITERAL "${KORVANTA_ANALYTICS_ENDPOINT}")
korvanta_cxx_string(KORVANTA_ANALYTICS_DOMAIN_LITERAL "${KORVANTA_ANALYTICS_DOMAIN}")
korvanta_cxx_string(KORVANTA_PROXY_TEST_HOST_LITERAL "${KORVANTA_PROXY_TEST_HOST_VALUE}")
korvanta_cxx_string(KORVANTA_INTERNAL_COMPANY_ID_LITERAL "${KORVANTA_INTERNAL_COMPANY_ID}")
if(KORVANTA_EXTRA_ROOT_PEM MATCHES "\\)korvanta_pem\"")
    message(FATAL_ERROR "the extra root certificate cannot be embedded")
endif()

# The web pages of the chosen deployment, checked here and handed to the QML module Korvanta.Util
# (qml/Korvanta/Util generates its script from them).
if(KORVANTA_DEPLOYMENT STREQUAL "local")
    foreach(_korvanta_key WEBSITE_HOST SUPPORT_HOST WEBAPP_HOST WEBAPP_STAGING_HOST)
        set(KORVANTA_LINK_${_korvanta_key} "127.0.0.1:${KORVANTA_WEB_PORT}")
    endforeach()
    set(KORVANTA_LINK_WEBAPP_DOMAIN "localhost:${KORVANTA_WEB_PORT}")
    set(KORVANTA_LINK_SURVEY_ORIGIN "https://127.0.0.1:${KORVANTA_WEB_PORT}")
else()
    foreach(_korvanta_key WEBSITE_HOST SUPPORT_HOST WEBAPP_DOMAIN WEBAPP_HOST WEBAPP_STAGING_HOST SURVEY_ORIGIN)
        set(KORVANTA_LINK_${_korvanta_key} "${KORVANTA_PRODUCTION_${_korvanta_key}}")
    endforeach()
endif()
foreach(_korvanta_key WEBSITE_HOST SUPPORT_HOST WEBAPP_DOMAIN WEBAPP_HOST WEBAPP_STAGING_HOST)
    if(NOT KORVANTA_LINK_${_korvanta_key} MATCHES "${_korvanta_host_regex}")
        message(FATAL_ERROR "the ${KORVANTA_DEPLOYMENT} deployment's ${_korvanta_key} must be a host name "
                            "(with an optional port), not '${KORVANTA_LINK_${_korvanta_key}}'")
    endif()
endforeach()
string(REGEX REPLACE "^https://" "" _korvanta_survey_host "${KORVANTA_LINK_SURVEY_ORIGIN}")
if(NOT KORVANTA_LINK_SURVEY_ORIGIN MATCHES "^https://" OR NOT _korvanta_survey_host MATCHES "${_korvanta_host_regex}")
    message(FATAL_ERROR "the ${KORVANTA_DEPLOYMENT} deployment's SURVEY_ORIGIN must be https:// and a host "
                        "name (with an optional port), not '${KORVANTA_LINK_SURVEY_ORIGIN}'")
endif()
foreach(_korvanta_key AUDIO_QUALITY MEETING_QUALITY VIRTUAL_BACKGROUND)
    if(NOT KORVANTA_SURVEY_${_korvanta_key}_ID MATCHES "^[A-Za-z0-9_-]+$")
        message(FATAL_ERROR "KORVANTA_SURVEY_${_korvanta_key}_ID must be letters, digits, '_' or '-', "
                            "not '${KORVANTA_SURVEY_${_korvanta_key}_ID}'")
    endif()
endforeach()

# The companies in which the client's random interface tester may act (the maker's own test
# companies, by id; a list). A local deployment's is its demo company; production names none.
set(KORVANTA_PRODUCTION_FUZZ_ALLOWED_COMPANIES "" CACHE STRING
    "Production: ids of the companies the random interface tester may act in (a list)")
if(KORVANTA_DEPLOYMENT STREQUAL "local")
    set(KORVANTA_FUZZ_ALLOWED_COMPANIES "demo-company")
else()
    set(KORVANTA_FUZZ_ALLOWED_COMPANIES "${KORVANTA_PRODUCTION_FUZZ_ALLOWED_COMPANIES}")
endif()
set(KORVANTA_FUZZ_ALLOWED_COMPANIES_JS "")
foreach(_korvanta_company IN LISTS KORVANTA_FUZZ_ALLOWED_COMPANIES)
    if(NOT _korvanta_company MATCHES "^[A-Za-z0-9_-]+$")
        message(FATAL_ERROR "the ${KORVANTA_DEPLOYMENT} deployment's FUZZ_ALLOWED_COMPANIES must be ids of "
                            "letters, digits, '_' or '-', not '${_korvanta_company}'")
    endif()
    if(NOT KORVANTA_FUZZ_ALLOWED_COMPANIES_JS STREQUAL "")
        string(APPEND KORVANTA_FUZZ_ALLOWED_COMPANIES_JS ", ")
    endif()
    string(APPEND KORVANTA_FUZZ_ALLOWED_COMPANIES_JS "\"${_korvanta_company}\"")
endforeach()

set(KORVANTA_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/deployment_values.cpp.in"
               "${KORVANTA_GENERATED_DIR}/core/deployment_values.cpp" @ONLY)
list(APPEND KORVANTA_GENERATED_CORE_SOURCES "${KORVANTA_GENERATED_DIR}/core/deployment_values.cpp")

# The analytics values of the QML documents (a script among the resources of Korvanta.Analytics).
set(KORVANTA_ANALYTICS_DEPLOYMENT_JS "${KORVANTA_GENERATED_DIR}/qml/AnalyticsDeployment.js")
configure_file("${CMAKE_CURRENT_LIST_DIR}/analytics_deployment.js.in" "${KORVANTA_ANALYTICS_DEPLOYMENT_JS}" @ONLY)
# The deployment values the client's documents read: a script resource of module Korvanta.Settings.
configure_file("${CMAKE_CURRENT_LIST_DIR}/deployment_values.js.in"
               "${KORVANTA_GENERATED_DIR}/qml/DevLinkDeployment.js" @ONLY)

# Paths of the generated keys and certificates for the tests: include "test_certificates.h".
configure_file("${CMAKE_CURRENT_LIST_DIR}/test_certificates.h.in"
               "${KORVANTA_GENERATED_DIR}/test/test_certificates.h" @ONLY)
add_library(korvanta_test_certificates INTERFACE)
target_include_directories(korvanta_test_certificates INTERFACE "${KORVANTA_GENERATED_DIR}/test")
