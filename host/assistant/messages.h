/*
 * Holds the assistant's sentences as constants, and once more as a list that can be walked
 * through. Code and tests refer to the constants, so a sentence is spelled in one place on this
 * side. Some are complete; others carry a placeholder that has to be filled with the provider's
 * name before a user sees them.
 */
#pragma once

// The assistant's own English sentences. The interface translates exactly these texts (with
// their "{label}" placeholder), so they must never be reworded here alone.

#include <array>

namespace quillary::assistant::messages {

inline constexpr char const WORKSPACE_FAILED[] = "Could not prepare the temporary folder for the AI.";
// Covers more than a broken program: a system text with a zero byte or a schema too long for one
// argument also ends here, since neither can be handed to a tool.
inline constexpr char const START_FAILED[] = "Could not start the AI installed on this computer.";
inline constexpr char const TOOK_TOO_LONG[] = "The AI took too long. Try again.";
inline constexpr char const STOPPED_ANSWERING[] = "The installed AI stopped answering.";
// With the label `Codex` this becomes "The Codex session must be reconnected in a terminal."
inline constexpr char const SESSION_EXPIRED[] = "The {label} session must be reconnected in a terminal.";
inline constexpr char const USAGE_LIMIT[] = "Your {label} account reached a usage limit. Try later or use another provider.";
// Chosen, for example, when the tool complains of an unknown option on standard error.
inline constexpr char const UPDATE_TOOL[] = "Update the installed {label}: this version does not accept a required option.";
inline constexpr char const MODEL_NOT_AVAILABLE[] = "The chosen model is not available on your {label} account.";
// The general sentence for a tool that failed without a known reason, such as one that was killed.
inline constexpr char const DID_NOT_FINISH[] = "{label} did not finish the answer. Try again.";
inline constexpr char const UNKNOWN_PROVIDER[] = "Unknown provider.";
inline constexpr char const VAULT_NOT_AVAILABLE[] = "The system password vault is not available.";
inline constexpr char const COULD_NOT_REMOVE_KEY[] = "Could not remove the key.";
inline constexpr char const KEY_NOT_VALID[] = "This key does not look valid.";
inline constexpr char const COULD_NOT_SAVE_KEY[] = "Could not save the key in the system password vault.";
// Given when the texts exceed the size limit or the schema is not a JSON object.
inline constexpr char const INVALID_REQUEST[] = "Invalid AI request.";
inline constexpr char const INVALID_MODEL[] = "Invalid model name.";
inline constexpr char const INSTALL_CODEX[] = "Install the Codex CLI and run `codex login` to use your ChatGPT subscription.";
inline constexpr char const INSTALL_CLAUDE[] = "Install Claude Code and run `claude auth login` to use your Claude subscription.";
inline constexpr char const COULD_NOT_PREPARE_REQUEST[] = "Could not prepare the request.";
// Also used when an answer file exists but is a link, a FIFO or not valid UTF-8.
inline constexpr char const CODEX_NO_ANSWER[] = "Codex did not return an answer.";
// The output could not be read as JSON, for instance because it was cut at the size limit.
// CLAUDE_NO_ANSWER is for JSON that was read but holds no answer.
inline constexpr char const CLAUDE_INVALID_ANSWER[] = "Claude did not return a valid answer.";
inline constexpr char const CLAUDE_NO_ANSWER[] = "Claude did not return an answer.";
inline constexpr char const CODEX_NOT_FOUND[] = "Codex CLI not found. Install it and run `codex login`.";
inline constexpr char const CODEX_READY[] = "ChatGPT account connected in Codex.";
inline constexpr char const CODEX_API_KEY[]
    = "Codex is logged in with an API key. Run `codex login` with the ChatGPT account or use the OpenAI option.";
inline constexpr char const CODEX_LOGIN[] = "Run `codex login` in a terminal to connect your ChatGPT account.";
inline constexpr char const CLAUDE_NOT_FOUND[] = "Claude Code not found. Install it and run `claude auth login`.";
inline constexpr char const CLAUDE_READY[] = "Claude account connected in Claude Code.";
inline constexpr char const CLAUDE_API_KEY[] = "Claude Code is logged in with an API key, not with a subscription.";
inline constexpr char const CLAUDE_LOGIN[] = "Run `claude auth login` in a terminal to connect your Claude account.";
inline constexpr char const KEY_SAVED[] = "Key saved in the system password vault.";
inline constexpr char const NO_KEY_SAVED[] = "No key saved.";

// The arrays have different lengths, but each decays to `char const*`, so they fit one std::array
// whose size is deduced. Nothing ties the list to the constants: a new sentence must be added here
// by hand, and the compiler does not notice when it is forgotten.
inline constexpr std::array ALL {
    WORKSPACE_FAILED,
    START_FAILED,
    TOOK_TOO_LONG,
    STOPPED_ANSWERING,
    SESSION_EXPIRED,
    USAGE_LIMIT,
    UPDATE_TOOL,
    MODEL_NOT_AVAILABLE,
    DID_NOT_FINISH,
    UNKNOWN_PROVIDER,
    VAULT_NOT_AVAILABLE,
    COULD_NOT_REMOVE_KEY,
    KEY_NOT_VALID,
    COULD_NOT_SAVE_KEY,
    INVALID_REQUEST,
    INVALID_MODEL,
    INSTALL_CODEX,
    INSTALL_CLAUDE,
    COULD_NOT_PREPARE_REQUEST,
    CODEX_NO_ANSWER,
    CLAUDE_INVALID_ANSWER,
    CLAUDE_NO_ANSWER,
    CODEX_NOT_FOUND,
    CODEX_READY,
    CODEX_API_KEY,
    CODEX_LOGIN,
    CLAUDE_NOT_FOUND,
    CLAUDE_READY,
    CLAUDE_API_KEY,
    CLAUDE_LOGIN,
    KEY_SAVED,
    NO_KEY_SAVED,
};

}
