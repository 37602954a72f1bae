# The deployment values of the test build (cmake -C): every address is on 127.0.0.1, so that no
# test can reach another machine. The tests give the server-list endpoint the stand-in's port
# through the environment variable PLAYER_SERVER_LIST_HOST.
set(PLAYER_SERVER_LIST_HOST "127.0.0.1" CACHE STRING "" FORCE)
set(PLAYER_SERVER_LIST_HOST_FROM_ENVIRONMENT ON CACHE BOOL "" FORCE)
# The stand-in serves the server list over TLS with a loopback certificate, which a program of its
# own trusts only when the environment variable PLAYER_EXTRA_CA_CERTIFICATE names that certificate.
set(PLAYER_EXTRA_CA_CERTIFICATE_FROM_ENVIRONMENT ON CACHE BOOL "" FORCE)
# Tests lower the size limit of the log, the hold of music play reports and the pause between two
# questions to a locked credential store through the environment variables PLAYER_LOG_LIMIT_BYTES,
# PLAYER_MUSIC_REPORT_HOLD_MS and PLAYER_CREDENTIAL_STORE_RETRY_MS.
set(PLAYER_LIMITS_FROM_ENVIRONMENT ON CACHE BOOL "" FORCE)
foreach(number 1 2 3)
  set(PLAYER_SERVER_${number}_HOST "127.0.0.1" CACHE STRING "" FORCE)
  set(PLAYER_SERVER_${number}_LANDING_HOST "127.0.0.1" CACHE STRING "" FORCE)
  set(PLAYER_SERVER_${number}_PRIVACY_POLICY_URL "https://127.0.0.1/privacy_policy.pdf" CACHE STRING "" FORCE)
endforeach()
