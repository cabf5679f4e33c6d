export { InstallPanel } from "./InstallPanel";
